// SPDX-License-Identifier: MIT
// libpulse and libsndfile, opened by name once the sounds are wanted rather than linked:
// linked, they and a dozen libraries of theirs (libsndfile's codecs among them) were
// loaded before the window could be made, whose first frame needs none of them.
#pragma once

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <sndfile.h>

// The functions of libpulse the game calls, each under its name without "pa_".
#define PAZUNO_PULSE_FUNCTIONS(X) \
    X(context_connect)            \
    X(context_disconnect)         \
    X(context_errno)              \
    X(context_get_sink_info_list) \
    X(context_get_state)          \
    X(context_new_with_proplist)  \
    X(context_set_state_callback) \
    X(context_unref)              \
    X(gettimeofday)               \
    X(mainloop_api_once)          \
    X(operation_unref)            \
    X(proplist_free)              \
    X(proplist_new)               \
    X(proplist_sets)              \
    X(rtclock_now)                \
    X(sample_spec_equal)          \
    X(sample_spec_valid)          \
    X(stream_connect_playback)    \
    X(stream_cork)                \
    X(stream_disconnect)          \
    X(stream_drain)               \
    X(stream_get_sample_spec)     \
    X(stream_get_state)           \
    X(stream_new_with_proplist)   \
    X(stream_set_state_callback)  \
    X(stream_unref)               \
    X(stream_write)               \
    X(threaded_mainloop_free)     \
    X(threaded_mainloop_get_api)  \
    X(threaded_mainloop_lock)     \
    X(threaded_mainloop_new)      \
    X(threaded_mainloop_set_name) \
    X(threaded_mainloop_start)    \
    X(threaded_mainloop_stop)     \
    X(threaded_mainloop_unlock)   \
    X(timeval_add)                \
    X(usec_to_bytes)

struct PulseLibrary {
#define PAZUNO_PULSE_MEMBER(name) decltype(&::pa_##name) name = nullptr;
    PAZUNO_PULSE_FUNCTIONS(PAZUNO_PULSE_MEMBER)
#undef PAZUNO_PULSE_MEMBER
};

struct SoundFileLibrary {
    decltype(&::sf_open_virtual) open_virtual = nullptr;
    decltype(&::sf_readf_short) readf_short = nullptr;
    decltype(&::sf_close) close = nullptr;
};

// Each opened on its first call and kept for the run (libpulse needs libsndfile itself);
// null where the library is missing or lacks one of the functions. Any thread.
const PulseLibrary* OpenPulse();
const SoundFileLibrary* OpenSoundFile();
