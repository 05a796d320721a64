// SPDX-License-Identifier: MIT
#include "Sound.h"

#include <malloc.h>
#include <pulse/timeval.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "Application.h"
#include "Clips.h"
#include "SoundLibraries.h"
#include "SoundPriority.h"

namespace {

// On the desktop's sound server (PulseAudio, or PipeWire through the same protocol) with
// libpulse: Qt 6.4's own sound classes fail here. QSoundEffect restarts one stream and cuts
// sounds short until they fall silent, QAudioSink can signal a sink already destroyed from
// the server's thread, and Qt's device list waits for the server on the calling thread.
class DesktopSoundPlayer : public SoundPlayer {
    // The lead the stream asks the server to keep: small, so the sound starts soon after
    // the click (PipeWire sizes its processing cycle from it). The whole sound is still
    // written at once, so it plays to the end however busy the window is meanwhile.
    static constexpr pa_usec_t TargetLatencyUs = 20 * PA_USEC_PER_MSEC;
    // A sound that cannot start until this long after its click no longer answers it.
    static constexpr pa_usec_t StaleAfterUs = 500 * PA_USEC_PER_MSEC;
    // A server that went away is looked for again soon, then less often.
    static constexpr pa_usec_t FirstRetryUs = 100 * PA_USEC_PER_MSEC;
    static constexpr pa_usec_t LongestRetryUs = 2 * PA_USEC_PER_SEC;

  public:
    DesktopSoundPlayer() : guard(std::make_unique<QObject>()) {}

    ~DesktopSoundPlayer() override {
        Opened();
        if (!loop) return;
        pulse->threaded_mainloop_stop(loop);
        // The loop's thread has ended: what it owned is ours now, no lock needed.
        api->time_free(retry);
        Drop();
        pulse->threaded_mainloop_free(loop);
    }

    DesktopSoundPlayer(const DesktopSoundPlayer&) = delete;
    DesktopSoundPlayer& operator=(const DesktopSoundPlayer&) = delete;

    // The libraries, the sounds and the loop are made on a thread of their own: none of it
    // is work for the window's thread, and its first frame needs none of it.
    void Open() override {
        if (!opening.joinable() && !opened) opening = std::thread([this] { Load(); });
    }

    int OutputDeviceCount() override { return outputs.load(); }

    void WhenOutputsFound(QObject* receiver, std::function<void(int)> found) override {
        outputsFound.emplace_back(receiver, std::move(found));
    }

    // A server that cannot take the sound gets it refused on the loop's thread, which
    // beeps in its place.
    void Play(const std::string& name) override {
        // A sound asked for before the player was opened, or while it opens, waits for the
        // sounds to be read; the window asks only once the server has answered.
        Open();
        Opened();
        const Clip* clip = clips.Find(name);
        if (!clip || !loop) {
            QApplication::beep();
            return;
        }
        pulse->threaded_mainloop_lock(loop);
        Ask(*clip);
        pulse->threaded_mainloop_unlock(loop);
    }

  private:
    // On the opening thread, while the window's thread touches none of what it sets.
    void Load() {
        pulse = OpenPulse();
        if (!pulse) return;
        // The stream opened ahead takes the sounds' own format (the game's sounds share
        // one; snd_ok's, read last, wins); a sound of another format waits for a stream of
        // its own. All three are read now, so a click sounds at once.
        standbyFormat = {PA_SAMPLE_S16NE, 44100, 1};
        for (const char* name : {SoundHelp, SoundNg, SoundOk})
            if (const Clip* clip = clips.Find(name)) standbyFormat = clip->format;
        // Everything that talks to the server runs on libpulse's own thread. The window's
        // thread takes that thread's lock for a moment, between two of its polls, and never
        // waits for an answer, so a server that is frozen, gone or slow never holds up a click.
        pa_threaded_mainloop* made = pulse->threaded_mainloop_new();
        if (!made) return;
        pulse->threaded_mainloop_set_name(made, "pazuno-sound");
        api = pulse->threaded_mainloop_get_api(made);
        retry = api->time_new(api, nullptr, &DesktopSoundPlayer::RetryNow, this);
        if (!retry || pulse->threaded_mainloop_start(made) != 0) {
            if (retry) api->time_free(retry);
            pulse->threaded_mainloop_free(made);
            return;
        }
        loop = made;
        // The connection is made on the loop's thread: even reading the client's settings
        // is no work for the window's start.
        pulse->threaded_mainloop_lock(loop);
        pulse->mainloop_api_once(api, &DesktopSoundPlayer::Raise, this);
        RetryIn(0);
        pulse->threaded_mainloop_unlock(loop);
        // The reading's scratch goes back to the system rather than waiting in the heap
        // for a use that never comes.
        malloc_trim(0);
    }

    // On the window's thread: what the opening thread made is there to use once it ends.
    void Opened() {
        if (opening.joinable()) {
            opening.join();
            opened = true;
        }
    }

    // The rest runs with the loop locked: on its thread, or on the window's holding the lock.

    // The newest sound asked for replaces any still waiting. A click while the connection
    // is down reconnects at once and the sound waits for it: the connection is back within
    // milliseconds of a server's return, while the next look for it may be 2 s off.
    void Ask(const Clip& clip) {
        wanted = &clip;
        wantedAt = pulse->rtclock_now();
        if (replacing) return;
        const pa_context_state_t state =
            context ? pulse->context_get_state(context) : PA_CONTEXT_FAILED;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            RetryIn(0);
        } else if (state == PA_CONTEXT_READY) {
            OpenNext(clip.format);
            Feed();
        }
    }

    // The loop's first turn, on its thread: raised so that a click's wake-up does not wait
    // behind ordinary work for a core. The system bus may answer slowly, so the asking is
    // done on a thread of its own, which the player waits for only when it closes.
    static void Raise(pa_mainloop_api*, void* self) {
        static_cast<DesktopSoundPlayer*>(self)->raiser = std::jthread(RaiseSoundThread, gettid());
    }

    bool Fresh(pa_usec_t askedAt) const { return pulse->rtclock_now() - askedAt <= StaleAfterUs; }

    // A sound the server could not take: the desktop's beep in its place, from the window's
    // thread, unless it is too late to answer the click.
    void Refuse() {
        if (wanted && Fresh(wantedAt))
            QMetaObject::invokeMethod(
                guard.get(), [] { QApplication::beep(); }, Qt::QueuedConnection);
        wanted = nullptr;
    }

    void RetryIn(pa_usec_t delay) {
        timeval when;
        pulse->gettimeofday(&when);
        api->time_restart(retry, pulse->timeval_add(&when, delay));
    }

    // A new connection in place of the old one, if any.
    static void RetryNow(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        player->api->time_restart(player->retry, nullptr);
        player->Drop();
        player->Connect();
    }

    void Connect() {
        pa_proplist* props = pulse->proplist_new();
        pulse->proplist_sets(props, PA_PROP_APPLICATION_NAME, ApplicationTitle);
        pulse->proplist_sets(props, PA_PROP_APPLICATION_ID, PAZUNO_APP_ID);
        context = pulse->context_new_with_proplist(api, nullptr, props);
        pulse->proplist_free(props);
        if (!context) return Refuse();
        pulse->context_set_state_callback(context, &DesktopSoundPlayer::ContextState, this);
        // The state callback hears of most failures, even of one found at once; a server
        // address libpulse cannot use at all is no server either.
        if (pulse->context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            Refuse();
            if (!answered && !counted) Publish(0);
        }
    }

    // Ends the connection; the server frees whatever of ours it still holds.
    void Drop() {
        CloseAll();
        replacing = false;
        if (!context) return;
        pulse->context_set_state_callback(context, nullptr, nullptr);
        pulse->context_disconnect(context);
        pulse->context_unref(context);
        context = nullptr;
    }

    // A server that has not answered for libpulse's half minute may still make what was
    // asked for once it wakes, with nobody left to close it: such a connection is replaced
    // (it stays for now, as this runs inside its callbacks), and the server frees all of a
    // connection's streams when it closes.
    void Replace() {
        replacing = true;
        RetryIn(0);
    }

    static void ContextState(pa_context* c, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (c != player->context) return;
        switch (player->pulse->context_get_state(c)) {
            case PA_CONTEXT_READY:
                player->answered = true;
                player->retryDelay = FirstRetryUs;
                if (!player->counted) player->CountOutputs();
                player->OpenNext(player->wanted ? player->wanted->format : player->standbyFormat);
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED: {
                player->CloseAll();
                player->Refuse();
                const bool timedOut = player->pulse->context_errno(c) == PA_ERR_TIMEOUT;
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

    // The outputs are counted when the server first answers, whenever that is.
    void CountOutputs() {
        sinksSeen = 0;
        if (pa_operation* list =
                pulse->context_get_sink_info_list(context, &DesktopSoundPlayer::SinkListed, this))
            pulse->operation_unref(list);
        else
            Publish(0);
    }

    static void SinkListed(pa_context* c, const pa_sink_info*, int last, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (c != player->context || player->counted) return;
        if (last == 0) {
            ++player->sinksSeen;
        } else if (last < 0 && player->pulse->context_errno(c) == PA_ERR_TIMEOUT) {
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

    // Each sound gets a stream of its own, opened ahead and corked: making a stream and
    // linking it to the output is most of PipeWire's delay from a click to its sound (7-10
    // ms of about 20 here), and a corked stream keeps nothing awake, neither our thread nor
    // the server's output.
    void OpenNext(const pa_sample_spec& format) {
        // The server must confirm a stream before it can be closed, so only one is opened
        // at a time: sounds asked for meanwhile wait for it (a frozen server would collect
        // one per click and keep them all once it woke). So the server holds at most two
        // of ours: the one sounding, and the next, opened ahead or holding its sound.
        if (next || starting) return;
        pa_proplist* props = pulse->proplist_new();
        pulse->proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
        next = pulse->stream_new_with_proplist(context, ApplicationTitle, &format, nullptr, props);
        pulse->proplist_free(props);
        if (!next) return Refuse();
        nextFormat = format;
        nextReady = false;
        pulse->stream_set_state_callback(next, &DesktopSoundPlayer::NextState, this);
        const uint32_t any = static_cast<uint32_t>(-1);
        const pa_buffer_attr attr{
            any, static_cast<uint32_t>(pulse->usec_to_bytes(TargetLatencyUs, &format)), any, any,
            any};
        if (pulse->stream_connect_playback(
                next, nullptr, &attr,
                static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED),
                nullptr, nullptr) != 0) {
            Close(next);
            Refuse();
        }
    }

    // Closing a stream the server has confirmed silences it at once. An unconfirmed one is
    // closed only with its connection.
    void Close(pa_stream*& s) {
        if (!s) return;
        pulse->stream_set_state_callback(s, nullptr, nullptr);
        if (pulse->stream_get_state(s) == PA_STREAM_READY) pulse->stream_disconnect(s);
        pulse->stream_unref(s);
        s = nullptr;
    }

    void CloseAll() {
        Close(playing);
        Close(starting);
        Close(next);
        nextReady = false;
    }

    static void NextState(pa_stream* s, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s != player->next) return;
        const pa_stream_state_t state = player->pulse->stream_get_state(s);
        if (state == PA_STREAM_READY) {
            player->nextReady = true;
            player->Feed();
        } else if (!PA_STREAM_IS_GOOD(state)) {
            player->Failed(player->next);
            player->nextReady = false;
            player->Refuse();
        }
    }

    static void PlayingState(pa_stream* s, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (PA_STREAM_IS_GOOD(player->pulse->stream_get_state(s))) return;
        if (s == player->playing) player->Failed(player->playing);
        if (s == player->starting) player->Failed(player->starting);
    }

    void Failed(pa_stream*& s) {
        const bool timedOut = pulse->context_errno(context) == PA_ERR_TIMEOUT;
        Close(s);
        if (timedOut) Replace();
    }

    // The newest sound goes to the stream opened ahead once the server has confirmed it
    // and holds no sound of ours unanswered. A stale sound is dropped.
    void Feed() {
        if (!wanted || !next || !nextReady || starting) return;
        const Clip* clip = wanted;
        wanted = nullptr;
        if (!Fresh(wantedAt)) return;
        if (!pulse->sample_spec_equal(&clip->format, &nextFormat)) {
            Close(next);
            wanted = clip;
            OpenNext(clip->format);
            return;
        }
        Hold(*clip);
    }

    // Written whole to the corked stream, the sound starts only once the server answers that
    // it holds it, and only if still fresh. Uncorked along with the write, it played whenever
    // the server read it: whole after a 2.5 s freeze; after a 35 s one, 34 ms or all of it,
    // the connection closed at 30 s. The answer costs a round trip, median 0.4-0.5 ms on
    // PulseAudio and 0.4-1.7 ms on PipeWire (2 cores, load 20).
    void Hold(const Clip& clip) {
        starting = next;
        startingAt = wantedAt;
        next = nullptr;
        nextReady = false;
        pulse->stream_set_state_callback(starting, &DesktopSoundPlayer::PlayingState, this);
        pulse->stream_write(starting, clip.samples.data(), clip.samples.size() * sizeof(short),
                            nullptr, 0, PA_SEEK_RELATIVE);
        if (pa_operation* held = pulse->stream_cork(starting, 1, &DesktopSoundPlayer::Held, this))
            pulse->operation_unref(held);
        else
            Failed(starting);
    }

    // The held sound stops the one playing and is drained: the drain ends when its last
    // sample has been played. A failure here is a server stalled for libpulse's half
    // minute.
    static void Held(pa_stream* s, int success, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s != player->starting) return;
        if (!success) return player->Failed(player->starting);
        const pa_sample_spec format = *player->pulse->stream_get_sample_spec(s);
        if (player->Fresh(player->startingAt)) {
            player->Close(player->playing);
            player->playing = std::exchange(player->starting, nullptr);
            if (pa_operation* uncork = player->pulse->stream_cork(s, 0, nullptr, nullptr))
                player->pulse->operation_unref(uncork);
            if (pa_operation* drain =
                    player->pulse->stream_drain(s, &DesktopSoundPlayer::Drained, player))
                player->pulse->operation_unref(drain);
        } else {
            player->Close(player->starting);
        }
        player->OpenNext(player->wanted ? player->wanted->format : format);
    }

    // A drain that fails (a server stalled for libpulse's half minute) closes the stream
    // as well; a stream already replaced by the next sound was closed then.
    static void Drained(pa_stream* s, int, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s == player->playing) player->Close(player->playing);
    }

    std::thread opening;  // loads what playing needs, once the player is opened
    bool opened = false;  // and has ended
    // Made by the opening thread; after it ends, the window's thread's own.
    const PulseLibrary* pulse = nullptr;
    Clips clips;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;

    // The window's thread only.
    std::unique_ptr<QObject> guard;  // lives on the window's thread; takes the count there
    std::vector<std::pair<QPointer<QObject>, std::function<void(int)>>> outputsFound;
    std::atomic<int> outputs = 0;

    std::jthread raiser;  // raises the loop's thread, from the loop's thread's first turn
    // With the loop locked only.
    pa_time_event* retry = nullptr;
    pa_usec_t retryDelay = FirstRetryUs;
    pa_context* context = nullptr;
    bool replacing = false;  // the connection is to be replaced at the next turn of the loop
    bool answered = false;   // the server has accepted a connection once
    bool counted = false;
    int sinksSeen = 0;
    pa_stream* playing = nullptr;   // confirmed, sounding or draining
    pa_stream* starting = nullptr;  // holds the next sound, corked, until the server answers
    pa_usec_t startingAt = 0;       // when that sound was asked for
    pa_stream* next = nullptr;      // opened ahead, corked
    bool nextReady = false;         // confirmed by the server
    pa_sample_spec nextFormat{};
    pa_sample_spec standbyFormat{};  // the first sound's, known before the loop runs
    const Clip* wanted = nullptr;    // the newest sound asked for, not yet written
    pa_usec_t wantedAt = 0;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer() {
    return std::make_unique<DesktopSoundPlayer>();
}
