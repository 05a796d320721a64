// SPDX-License-Identifier: MIT
#include "SoundStreams.h"

#include <utility>

namespace {

// The lead the stream asks the server to keep: small, so the sound starts soon after the
// click (PipeWire sizes its processing cycle from it). The whole sound is still written
// at once, so it plays to the end however busy the window is meanwhile.
constexpr pa_usec_t TargetLatencyUs = 20 * PA_USEC_PER_MSEC;
// A sound that cannot start until this long after its click no longer answers it.
constexpr pa_usec_t StaleAfterUs = 500 * PA_USEC_PER_MSEC;

}  // namespace

SoundStreams::SoundStreams(const PulseLibrary& pulse, ServerConnection& connection,
                           std::string name, std::function<void()> refused)
    : pulse(pulse), connection(connection), name(std::move(name)), refused(std::move(refused)) {}

void SoundStreams::Want(const Clip& clip) {
    wanted = &clip;
    wantedAt = pulse.rtclock_now();
}

void SoundStreams::Serve() {
    OpenNext(wanted ? wanted->format : standbyFormat);
    Feed();
}

bool SoundStreams::Fresh(pa_usec_t askedAt) const {
    return pulse.rtclock_now() - askedAt <= StaleAfterUs;
}

// A sound the server could not take, unless it is too late to answer the click.
void SoundStreams::Refuse() {
    if (wanted && Fresh(wantedAt)) refused();
    wanted = nullptr;
}

// Each sound gets a stream of its own, opened ahead and corked: making a stream and
// linking it to the output is most of PipeWire's delay from a click to its sound, and a
// corked stream keeps nothing awake, neither our thread nor the server's output.
void SoundStreams::OpenNext(const pa_sample_spec& format) {
    // The server must confirm a stream before it can be closed, so only one is opened at a
    // time: sounds asked for meanwhile wait for it (a frozen server would collect one per
    // click and keep them all once it woke). So the server holds at most two of ours: the
    // one sounding, and the next, opened ahead or holding its sound.
    if (next || starting) return;
    pa_context* context = connection.Ready();
    if (!context) return Refuse();
    pa_proplist* props = pulse.proplist_new();
    pulse.proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    next = pulse.stream_new_with_proplist(context, name.c_str(), &format, nullptr, props);
    pulse.proplist_free(props);
    if (!next) return Refuse();
    nextFormat = format;
    nextReady = false;
    pulse.stream_set_state_callback(next, &SoundStreams::NextState, this);
    const uint32_t any = static_cast<uint32_t>(-1);
    const pa_buffer_attr attr{
        any, static_cast<uint32_t>(pulse.usec_to_bytes(TargetLatencyUs, &format)), any, any, any};
    if (pulse.stream_connect_playback(
            next, nullptr, &attr,
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED),
            nullptr, nullptr) != 0) {
        Close(next);
        Refuse();
    }
}

// Closing a stream the server has confirmed silences it at once. An unconfirmed one is
// closed only with its connection.
void SoundStreams::Close(pa_stream*& s) {
    if (!s) return;
    pulse.stream_set_state_callback(s, nullptr, nullptr);
    if (pulse.stream_get_state(s) == PA_STREAM_READY) pulse.stream_disconnect(s);
    pulse.stream_unref(s);
    s = nullptr;
}

void SoundStreams::CloseAll() {
    Close(playing);
    Close(starting);
    Close(next);
    nextReady = false;
}

void SoundStreams::NextState(pa_stream* s, void* self) {
    auto* streams = static_cast<SoundStreams*>(self);
    if (s != streams->next) return;
    const pa_stream_state_t state = streams->pulse.stream_get_state(s);
    if (state == PA_STREAM_READY) {
        streams->nextReady = true;
        streams->Feed();
    } else if (!PA_STREAM_IS_GOOD(state)) {
        streams->Failed(streams->next);
        streams->nextReady = false;
        streams->Refuse();
    }
}

void SoundStreams::PlayingState(pa_stream* s, void* self) {
    auto* streams = static_cast<SoundStreams*>(self);
    if (PA_STREAM_IS_GOOD(streams->pulse.stream_get_state(s))) return;
    if (s == streams->playing) streams->Failed(streams->playing);
    if (s == streams->starting) streams->Failed(streams->starting);
}

// A stream that failed for the server's silence takes its connection with it.
void SoundStreams::Failed(pa_stream*& s) {
    const bool timedOut = connection.TimedOut();
    Close(s);
    if (timedOut) connection.Replace();
}

// The newest sound goes to the stream opened ahead once the server has confirmed it and
// holds no sound of ours unanswered. A stale sound is dropped.
void SoundStreams::Feed() {
    if (!wanted || !next || !nextReady || starting) return;
    const Clip* clip = wanted;
    wanted = nullptr;
    if (!Fresh(wantedAt)) return;
    if (!pulse.sample_spec_equal(&clip->format, &nextFormat)) {
        Close(next);
        wanted = clip;
        OpenNext(clip->format);
        return;
    }
    Hold(*clip);
}

// Written whole to the corked stream, the sound starts only once the server answers that
// it holds it, and only if still fresh. Uncorked along with the write, it played whenever
// the server read it: whole after a short freeze, and after a long one anything from a
// few milliseconds to all of it. The answer costs one round trip to the server.
void SoundStreams::Hold(const Clip& clip) {
    starting = next;
    startingAt = wantedAt;
    next = nullptr;
    nextReady = false;
    pulse.stream_set_state_callback(starting, &SoundStreams::PlayingState, this);
    pulse.stream_write(starting, clip.samples.data(), clip.samples.size() * sizeof(short), nullptr,
                       0, PA_SEEK_RELATIVE);
    if (pa_operation* held = pulse.stream_cork(starting, 1, &SoundStreams::Held, this))
        pulse.operation_unref(held);
    else
        Failed(starting);
}

// The held sound stops the one playing and is drained: the drain ends when its last
// sample has been played. A failure here is a server stalled for libpulse's half minute.
void SoundStreams::Held(pa_stream* s, int success, void* self) {
    auto* streams = static_cast<SoundStreams*>(self);
    if (s != streams->starting) return;
    if (!success) return streams->Failed(streams->starting);
    const pa_sample_spec format = *streams->pulse.stream_get_sample_spec(s);
    if (streams->Fresh(streams->startingAt)) {
        streams->Close(streams->playing);
        streams->playing = std::exchange(streams->starting, nullptr);
        if (pa_operation* uncork = streams->pulse.stream_cork(s, 0, nullptr, nullptr))
            streams->pulse.operation_unref(uncork);
        if (pa_operation* drain = streams->pulse.stream_drain(s, &SoundStreams::Drained, streams))
            streams->pulse.operation_unref(drain);
    } else {
        streams->Close(streams->starting);
    }
    streams->OpenNext(streams->wanted ? streams->wanted->format : format);
}

// A drain that fails (a server stalled for libpulse's half minute) closes the stream as
// well; a stream already replaced by the next sound was closed then.
void SoundStreams::Drained(pa_stream* s, int, void* self) {
    auto* streams = static_cast<SoundStreams*>(self);
    if (s == streams->playing) streams->Close(streams->playing);
}
