// SPDX-License-Identifier: MIT
#include "Sound.h"

#include <malloc.h>
#include <unistd.h>

#include <QObject>
#include <QPointer>
#include <atomic>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "Clips.h"
#include "ServerConnection.h"
#include "SoundLibraries.h"
#include "SoundPriority.h"
#include "SoundStreams.h"

namespace {

// On the desktop's sound server (PulseAudio, or PipeWire through the same protocol) with
// libpulse: Qt 6.4's own sound classes fail here. QSoundEffect restarts one stream and cuts
// sounds short until they fall silent, QAudioSink can signal a sink already destroyed from
// the server's thread, and Qt's device list waits for the server on the calling thread.
// The player opens what plays and hands the window's thread what it hears of the server;
// the connection, the streams, the clips and the loop thread's priority each keep their
// own state.
class DesktopSoundPlayer : public SoundPlayer, ServerConnection::Listener {
  public:
    explicit DesktopSoundPlayer(DesktopSound desktop)
        : desktop(std::move(desktop)), guard(std::make_unique<QObject>()) {}

    // Waits for nothing outside the game: the opening's one such wait, for the sound
    // files, ends at the stop, and the loop's thread never waits for the server.
    ~DesktopSoundPlayer() override {
        if (opening.joinable()) {
            opening.request_stop();
            opening.join();
        }
        if (!loop) return;
        // The raiser is told before the thread it raises ends.
        pulse->threaded_mainloop_lock(loop);
        if (raiser) raiser->Stop();
        pulse->threaded_mainloop_unlock(loop);
        pulse->threaded_mainloop_stop(loop);
        // The loop's thread has ended: what it owned is ours now, no lock needed. A raiser
        // still waiting for the system bus is left to it.
        raiser.reset();
        connection.reset();  // closes the streams before the connection
        streams.reset();
        pulse->threaded_mainloop_free(loop);
    }

    DesktopSoundPlayer(const DesktopSoundPlayer&) = delete;
    DesktopSoundPlayer& operator=(const DesktopSoundPlayer&) = delete;

    // The libraries, the sounds and the loop are made on a thread of their own: none of it
    // is work for the window's thread, and its first frame needs none of it.
    void Open() override {
        if (!opening.joinable())
            opening = std::jthread([this](std::stop_token stop) { Load(stop); });
    }

    int OutputDeviceCount() override { return outputs.load(); }

    void WhenOutputsFound(QObject* receiver, std::function<void(int)> found) override {
        outputsFound.emplace_back(receiver, std::move(found));
    }

    // A server that cannot take the sound gets it refused on the loop's thread, which
    // beeps in its place. A sound asked for before the sounds are read is not waited for:
    // the window asks only once the server has answered, which comes after.
    void Play(const std::string& name) override {
        Open();
        const Clip* clip = opened.load(std::memory_order_acquire) ? clips.Find(name) : nullptr;
        if (!clip || !loop) return Beep();
        pulse->threaded_mainloop_lock(loop);
        Ask(*clip);
        pulse->threaded_mainloop_unlock(loop);
    }

  private:
    // On the opening thread. Until `opened`, the window's thread touches none of what it
    // sets; after, only what the loop's lock guards changes.
    void Load(const std::stop_token& stop) {
        pulse = OpenPulse();
        if (pulse) {
            // All three are read now, so a click sounds at once.
            clips.Read({SoundHelp, SoundNg, SoundOk}, desktop.folders, stop);
            if (!stop.stop_requested()) StartLoop();
        }
        opened.store(true, std::memory_order_release);
        if (!loop) return;
        // The connection is made on the loop's thread: even reading the client's settings
        // is no work for the window's start.
        pulse->threaded_mainloop_lock(loop);
        pulse->mainloop_api_once(api, &DesktopSoundPlayer::Raise, this);
        connection->ConnectSoon();
        pulse->threaded_mainloop_unlock(loop);
        // The reading's scratch goes back to the system rather than waiting in the heap
        // for a use that never comes.
        if (!stop.stop_requested()) malloc_trim(0);
    }

    // Everything that talks to the server runs on libpulse's own thread. The window's
    // thread takes that thread's lock for a moment, between two of its polls, and never
    // waits for an answer, so a server that is frozen, gone or slow never holds up a click.
    void StartLoop() {
        pa_threaded_mainloop* made = pulse->threaded_mainloop_new();
        if (!made) return;
        pulse->threaded_mainloop_set_name(made, "pazuno-sound");
        api = pulse->threaded_mainloop_get_api(made);
        connection.emplace(*pulse, api, desktop.applicationName, desktop.applicationId,
                           static_cast<ServerConnection::Listener&>(*this));
        streams.emplace(*pulse, *connection, desktop.applicationName, [this] { BeepLater(); });
        // The stream opened ahead takes the sounds' own format (the game's sounds share
        // one; snd_ok's, read last, wins); a sound of another format waits for a stream of
        // its own.
        for (const char* name : {SoundHelp, SoundNg, SoundOk})
            if (const Clip* clip = clips.Find(name)) streams->SetStandbyFormat(clip->format);
        if (!connection->Usable() || pulse->threaded_mainloop_start(made) != 0) {
            connection.reset();
            streams.reset();
            pulse->threaded_mainloop_free(made);
            return;
        }
        loop = made;
    }

    // The loop's first turn, on its thread: raised so that a click's wake-up does not wait
    // behind ordinary work for a core.
    static void Raise(pa_mainloop_api*, void* self) {
        static_cast<DesktopSoundPlayer*>(self)->raiser.emplace(gettid());
    }

    // The rest runs with the loop locked: on its thread, or on the window's holding the lock.

    // The newest sound asked for replaces any still waiting. A click while the connection
    // is down reconnects at once and the sound waits for it: the connection is back within
    // milliseconds of a server's return, while the next look for it may be 2 s off.
    void Ask(const Clip& clip) {
        streams->Want(clip);
        if (connection->Replacing()) return;
        if (!connection->Up())
            connection->ConnectSoon();
        else if (connection->Ready())
            streams->Serve();
    }

    void Connected() override { streams->Serve(); }
    void Disconnecting() override { streams->CloseAll(); }
    void Unavailable() override { streams->Refuse(); }

    // The count goes to the window's thread, which takes it between two of its events, to
    // the receivers still there then. It comes once: those told are let go.
    void OutputsCounted(int count) override {
        outputs = count;
        QMetaObject::invokeMethod(
            guard.get(),
            [this, count] {
                for (auto& [receiver, found] : std::exchange(outputsFound, {}))
                    if (receiver) found(count);
            },
            Qt::QueuedConnection);
    }

    void Beep() const {
        if (desktop.beep) desktop.beep();
    }

    // From the loop's thread: the beep comes from the window's.
    void BeepLater() {
        QMetaObject::invokeMethod(
            guard.get(), [this] { Beep(); }, Qt::QueuedConnection);
    }

    const DesktopSound desktop;

    // The window's thread only.
    std::unique_ptr<QObject> guard;  // lives on the window's thread; takes the count there
    std::vector<std::pair<QPointer<QObject>, std::function<void(int)>>> outputsFound;
    std::atomic<int> outputs = 0;

    // Set by the opening thread, then read by the window's once `opened` is.
    std::atomic<bool> opened = false;
    const PulseLibrary* pulse = nullptr;
    Clips clips;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;

    // With the loop locked only. The streams outlive their connection, which closes them.
    std::optional<SoundStreams> streams;
    std::optional<ServerConnection> connection;
    // Made on the loop's first turn; raises the loop's thread.
    std::optional<SoundThreadRaiser> raiser;

    std::jthread opening;  // loads what playing needs, once the player is opened
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer(DesktopSound desktop) {
    return std::make_unique<DesktopSoundPlayer>(std::move(desktop));
}
