// SPDX-License-Identifier: MIT
#include "Sound.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <pulse/timeval.h>

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "Clips.h"

namespace {

// Each sound gets a playback stream of its own on the desktop's sound server (PulseAudio,
// or PipeWire through the same protocol), given the whole sound in one write, drained, and
// closed once heard or when the next sound starts. The stream is opened ahead, corked, as
// soon as the one before has taken its sound: making a stream and linking it to the output
// is most of PipeWire's delay from a click to its sound (7-10 ms of about 20 here), and a
// corked stream keeps nothing awake, neither our thread nor the server's output. So the
// server holds at most two streams of ours, the one sounding and the next.
// Qt 6.4's own sound classes fail here: QSoundEffect restarts one stream and cuts sounds
// short until they fall silent, QAudioSink can signal a sink already destroyed from the
// server's thread, and Qt's device list waits for the server on the calling thread.
//
// Everything that talks to the server runs on libpulse's own thread; the window's thread
// only takes that thread's lock for a moment, between two of its polls, and never waits
// for an answer. So a server that is frozen, gone or slow never holds up a click:
// - the outputs are counted when the server first answers, whenever that is;
// - the server must confirm a stream before it can be closed, so only one is ever being
//   opened: sounds asked for meanwhile wait for it rather than each opening one (a frozen
//   server would collect one per click and keep them all once it wakes). Confirmed, it
//   takes the newest sound, unless that has gone stale;
// - a server that has not answered for libpulse's half minute may still make what was
//   asked for once it wakes, with nobody left to close it: such a connection is replaced,
//   and the server frees all of a connection's streams when it closes;
// - a server that went away is looked for again, soon at first and then every 2 s, and at
//   once when a sound is asked for.
class DesktopSoundPlayer : public SoundPlayer {
    // The lead the stream asks the server to keep: small, so the sound starts soon after
    // the click (PipeWire sizes its processing cycle from it). The whole sound is still
    // written at once, so it plays to the end however busy the window is meanwhile.
    static constexpr pa_usec_t TargetLatencyUs = 20 * PA_USEC_PER_MSEC;
    // A sound that cannot start until this long after its click no longer answers it.
    static constexpr pa_usec_t StaleAfterUs = 500 * PA_USEC_PER_MSEC;
    static constexpr pa_usec_t FirstRetryUs = 100 * PA_USEC_PER_MSEC;
    static constexpr pa_usec_t LongestRetryUs = 2 * PA_USEC_PER_SEC;

  public:
    DesktopSoundPlayer() : guard(std::make_unique<QObject>()) {
        // The stream opened ahead takes the sounds' own format (the game's sounds share
        // one; snd_ok's, read last, wins); a sound of another format waits for a stream of
        // its own. All three are read now, so a click sounds at once.
        standbyFormat = {PA_SAMPLE_S16NE, 44100, 1};
        for (const char* name : {SoundHelp, SoundNg, SoundOk})
            if (const Clip* clip = clips.Find(name)) standbyFormat = clip->format;
        loop = pa_threaded_mainloop_new();
        if (!loop) return;
        pa_threaded_mainloop_set_name(loop, "pazuno-sound");
        api = pa_threaded_mainloop_get_api(loop);
        retry = api->time_new(api, nullptr, &DesktopSoundPlayer::RetryNow, this);
        if (!retry || pa_threaded_mainloop_start(loop) != 0) {
            if (retry) api->time_free(retry);
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
            return;
        }
        // The connection is made on the loop's thread: even reading the client's settings
        // is no work for the window's start.
        pa_threaded_mainloop_lock(loop);
        RetryIn(0);
        pa_threaded_mainloop_unlock(loop);
    }

    ~DesktopSoundPlayer() override {
        if (!loop) return;
        pa_threaded_mainloop_stop(loop);
        // The loop's thread has ended: what it owned is ours now, no lock needed.
        api->time_free(retry);
        Drop();
        pa_threaded_mainloop_free(loop);
    }

    DesktopSoundPlayer(const DesktopSoundPlayer&) = delete;
    DesktopSoundPlayer& operator=(const DesktopSoundPlayer&) = delete;

    int OutputDeviceCount() override { return outputs.load(); }

    void WhenOutputsFound(QObject* receiver, std::function<void(int)> found) override {
        outputsFound.emplace_back(receiver, std::move(found));
    }

    void Play(const std::string& name) override {
        const Clip* clip = clips.Find(name);
        bool started = false;
        if (clip && loop) {
            pa_threaded_mainloop_lock(loop);
            started = Start(*clip);
            pa_threaded_mainloop_unlock(loop);
        }
        if (!started) QApplication::beep();
    }

  private:
    // The rest runs with the loop locked: on its thread, or on the window's holding the lock.

    // False when the server cannot take the sound now.
    bool Start(const Clip& clip) {
        if (replacing || !context) return false;
        const pa_context_state_t state = pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(state)) {
            // Between two looks for a server that went away: look now, so that the next
            // click finds it.
            RetryIn(0);
            return false;
        }
        if (state != PA_CONTEXT_READY) return false;
        wanted = &clip;
        wantedAt = pa_rtclock_now();
        if (!next)
            OpenNext(clip.format);
        else if (nextReady)
            Sound();
        // else the stream being opened takes this sound when confirmed
        return true;
    }

    void RetryIn(pa_usec_t delay) {
        timeval when;
        pa_gettimeofday(&when);
        api->time_restart(retry, pa_timeval_add(&when, delay));
    }

    // A new connection in place of the old one, if any.
    static void RetryNow(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        player->api->time_restart(player->retry, nullptr);
        player->Drop();
        player->Connect();
    }

    void Connect() {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Pazuno");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, PAZUNO_APP_ID);
        context = pa_context_new_with_proplist(api, nullptr, props);
        pa_proplist_free(props);
        if (!context) return;
        pa_context_set_state_callback(context, &DesktopSoundPlayer::ContextState, this);
        // The state callback hears of most failures, even of one found at once; a server
        // address libpulse cannot use at all is no server either.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 &&
            !answered && !counted)
            Publish(0);
    }

    // Ends the connection; the server frees whatever of ours it still holds.
    void Drop() {
        CloseAll();
        replacing = false;
        if (!context) return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    // The connection stays for now (this runs inside its callbacks) and is replaced next.
    void Replace() {
        replacing = true;
        RetryIn(0);
    }

    static void ContextState(pa_context* c, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (c != player->context) return;
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY:
                player->answered = true;
                player->retryDelay = FirstRetryUs;
                if (!player->counted) player->CountOutputs();
                if (!player->next) player->OpenNext(player->standbyFormat);
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED: {
                player->CloseAll();
                const bool timedOut = pa_context_errno(c) == PA_ERR_TIMEOUT;
                if (!player->answered && !timedOut) {
                    // No server at start (no socket, or refused): no outputs, for the
                    // whole run.
                    if (!player->counted) player->Publish(0);
                } else if (!player->answered) {
                    // A server that exists but has not answered yet: ask again.
                    player->RetryIn(0);
                } else {
                    player->RetryIn(player->retryDelay);
                    player->retryDelay = std::min(2 * player->retryDelay, LongestRetryUs);
                }
                break;
            }
            default:
                break;
        }
    }

    void CountOutputs() {
        sinksSeen = 0;
        if (pa_operation* list =
                pa_context_get_sink_info_list(context, &DesktopSoundPlayer::SinkListed, this))
            pa_operation_unref(list);
        else
            Publish(0);
    }

    static void SinkListed(pa_context* c, const pa_sink_info*, int last, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (c != player->context || player->counted) return;
        if (last == 0) {
            ++player->sinksSeen;
        } else if (last < 0 && pa_context_errno(c) == PA_ERR_TIMEOUT) {
            player->Replace();
        } else {
            player->Publish(last > 0 ? player->sinksSeen : 0);
        }
    }

    // The count goes to the window's thread, which takes it between two of its events, to
    // the receivers still there then. It comes once: those told are let go.
    void Publish(int count) {
        counted = true;
        outputs = count;
        QMetaObject::invokeMethod(
            guard.get(),
            [this, count] {
                for (auto& [receiver, found] : std::exchange(outputsFound, {}))
                    if (receiver) found(count);
            },
            Qt::QueuedConnection);
    }

    // The next sound's stream is opened ahead, corked: the server has it linked to its
    // output when the click comes, and the sound needs one write and one uncork.
    void OpenNext(const pa_sample_spec& format) {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
        next = pa_stream_new_with_proplist(context, "Pazuno", &format, nullptr, props);
        pa_proplist_free(props);
        if (!next) return;
        nextFormat = format;
        nextReady = false;
        pa_stream_set_state_callback(next, &DesktopSoundPlayer::NextState, this);
        const uint32_t any = static_cast<uint32_t>(-1);
        const pa_buffer_attr attr{
            any, static_cast<uint32_t>(pa_usec_to_bytes(TargetLatencyUs, &format)), any, any, any};
        if (pa_stream_connect_playback(
                next, nullptr, &attr,
                static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED),
                nullptr, nullptr) != 0)
            Close(next);
    }

    // Closing a stream the server has confirmed silences it at once. An unconfirmed one is
    // closed only with its connection.
    static void Close(pa_stream*& s) {
        if (!s) return;
        pa_stream_set_state_callback(s, nullptr, nullptr);
        if (pa_stream_get_state(s) == PA_STREAM_READY) pa_stream_disconnect(s);
        pa_stream_unref(s);
        s = nullptr;
    }

    void CloseAll() {
        Close(playing);
        Close(next);
        nextReady = false;
        wanted = nullptr;
    }

    static void NextState(pa_stream* s, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s != player->next) return;
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_READY) {
            player->nextReady = true;
            if (player->wanted) player->Sound();
        } else if (!PA_STREAM_IS_GOOD(state)) {
            player->Failed(player->next);
            player->nextReady = false;
            player->wanted = nullptr;
        }
    }

    static void PlayingState(pa_stream* s, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s == player->playing && !PA_STREAM_IS_GOOD(pa_stream_get_state(s)))
            player->Failed(player->playing);
    }

    void Failed(pa_stream*& s) {
        const bool timedOut = pa_context_errno(context) == PA_ERR_TIMEOUT;
        Close(s);
        if (timedOut) Replace();
    }

    // The confirmed next stream gets the newest sound whole, stops the one playing, and is
    // drained: the drain ends when its last sample has been played. A stale sound is
    // dropped and the stream kept for the next.
    void Sound() {
        const Clip* clip = wanted;
        wanted = nullptr;
        if (pa_rtclock_now() - wantedAt > StaleAfterUs) return;
        if (!pa_sample_spec_equal(&clip->format, &nextFormat)) {
            Close(next);
            OpenNext(clip->format);
            wanted = clip;
            return;
        }
        Close(playing);
        playing = next;
        next = nullptr;
        nextReady = false;
        pa_stream_set_state_callback(playing, &DesktopSoundPlayer::PlayingState, this);
        pa_stream_write(playing, clip->samples.data(), clip->samples.size() * sizeof(short),
                        nullptr, 0, PA_SEEK_RELATIVE);
        if (pa_operation* uncork = pa_stream_cork(playing, 0, nullptr, nullptr))
            pa_operation_unref(uncork);
        if (pa_operation* drain = pa_stream_drain(playing, &DesktopSoundPlayer::Drained, this))
            pa_operation_unref(drain);
        OpenNext(clip->format);
    }

    // A drain that fails (a server stalled for libpulse's half minute) closes the stream
    // as well; a stream already replaced by the next sound was closed then.
    static void Drained(pa_stream* s, int, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s == player->playing) Close(player->playing);
    }

    // The window's thread only.
    Clips clips;
    std::unique_ptr<QObject> guard;  // lives on the window's thread; takes the count there
    std::vector<std::pair<QPointer<QObject>, std::function<void(int)>>> outputsFound;
    std::atomic<int> outputs = 0;

    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    // With the loop locked only.
    pa_time_event* retry = nullptr;
    pa_usec_t retryDelay = FirstRetryUs;
    pa_context* context = nullptr;
    bool replacing = false;  // the connection is to be replaced at the next turn of the loop
    bool answered = false;   // the server has accepted a connection once
    bool counted = false;
    int sinksSeen = 0;
    pa_stream* playing = nullptr;  // confirmed, sounding or draining
    pa_stream* next = nullptr;     // opened ahead, corked
    bool nextReady = false;        // confirmed by the server
    pa_sample_spec nextFormat{};
    pa_sample_spec standbyFormat{};  // the first sound's, known before the loop runs
    const Clip* wanted = nullptr;    // the newest sound asked for, not yet written
    pa_usec_t wantedAt = 0;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer() {
    return std::make_unique<DesktopSoundPlayer>();
}
