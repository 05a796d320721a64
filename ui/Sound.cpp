// SPDX-License-Identifier: MIT
#include "Sound.h"

#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <map>
#include <optional>
#include <vector>

#include "Lookup.h"

namespace {

// A sound decoded once: the file's own samples, rate and channels, handed to the server as
// they are (the server converts to the device's rate).
struct Clip {
    pa_sample_spec format{};  // sample type, rate and channels, in the server's terms
    std::vector<short> samples;
};

// Any sample format the file holds comes back as 16-bit integers; none when unreadable.
std::optional<Clip> Decode(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return std::nullopt;
    Clip clip;
    clip.samples.resize(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_short(file, clip.samples.data(), info.frames);
    sf_close(file);
    clip.format = {PA_SAMPLE_S16NE, static_cast<uint32_t>(info.samplerate),
                   static_cast<uint8_t>(info.channels)};
    if (frames <= 0 || !pa_sample_spec_valid(&clip.format)) return std::nullopt;
    clip.samples.resize(static_cast<size_t>(frames * info.channels));
    return clip;
}

// Each sound gets a playback stream of its own on the desktop's sound server (PulseAudio,
// or PipeWire through the same protocol): opened when the sound starts, given the whole
// sound in one write, drained, and closed once heard or when the next sound starts.
// Qt 6.4's own sound classes fail here: QSoundEffect restarts one stream and cuts sounds
// short until they fall silent, and QAudioSink can signal a sink already destroyed from
// the server's thread (a crash under PipeWire when sinks come and go at every click).
class DesktopSoundPlayer : public SoundPlayer {
    static constexpr pa_usec_t TargetLatencyUs = 20000;

  public:
    DesktopSoundPlayer() {
        // Without an output nothing is ever played, so nothing needs loading.
        if (OutputDeviceCount() == 0) return;
        for (const char* name : {SoundOk, SoundNg, SoundHelp}) Load(name);
        Connect();
    }

    ~DesktopSoundPlayer() override {
        if (!loop) return;
        pa_threaded_mainloop_lock(loop);
        Close();
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    DesktopSoundPlayer(const DesktopSoundPlayer&) = delete;
    DesktopSoundPlayer& operator=(const DesktopSoundPlayer&) = delete;

    int OutputDeviceCount() override {
        return static_cast<int>(QMediaDevices::audioOutputs().size());
    }

    void Play(const std::string& name) override {
        auto found = clips.find(name);
        const std::optional<Clip>& clip = found != clips.end() ? found->second : Load(name);
        if (!clip || !context) {
            QApplication::beep();
            return;
        }
        pa_threaded_mainloop_lock(loop);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) {
            Open(*clip);
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            // The server went away (restarted, or the session changed): ask again, so the
            // next click finds it. This one gets the beep.
            Close();
            pa_context_unref(context);
            NewContext();
        }
        pa_threaded_mainloop_unlock(loop);
        if (state != PA_CONTEXT_READY) QApplication::beep();
    }

  private:
    const std::optional<Clip>& Load(const std::string& name) {
        const QString path = SoundFilePath(QString::fromStdString(name), QDir::currentPath(),
                                           QCoreApplication::applicationDirPath());
        return clips[name] = path.isEmpty() ? std::nullopt : Decode(path);
    }

    // Asks for the line to the server without waiting for its answer: a server that does
    // not answer must not hold up the window, and the first click comes seconds later.
    void Connect() {
        loop = pa_threaded_mainloop_new();
        if (!loop) return;
        if (NewContext() && pa_threaded_mainloop_start(loop) == 0) return;
        if (context) pa_context_unref(context);
        pa_threaded_mainloop_free(loop);
        context = nullptr;
        loop = nullptr;
    }

    // Before the loop runs, or with it locked.
    bool NewContext() {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Pazuno");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, PAZUNO_APP_ID);
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), nullptr, props);
        pa_proplist_free(props);
        return context &&
               pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0;
    }

    // Called with the loop locked. One sound at a time: the previous stream is closed
    // first, which silences it at once.
    void Open(const Clip& clip) {
        Close();
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
        stream = pa_stream_new_with_proplist(context, "Pazuno", &clip.format, nullptr, props);
        pa_proplist_free(props);
        if (!stream) return;
        playing = &clip;
        pa_stream_set_state_callback(stream, &DesktopSoundPlayer::StreamState, this);
        // A short target latency keeps the server's lead small, so the sound starts soon
        // after the click; the whole sound is still written at once (the server buffers past
        // the target), so it plays without our help however busy the window is meanwhile.
        const uint32_t any = static_cast<uint32_t>(-1);
        const pa_buffer_attr attr{
            any, static_cast<uint32_t>(pa_usec_to_bytes(TargetLatencyUs, &clip.format)), any, any,
            any};
        if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr) != 0)
            Close();
    }

    // Called with the loop locked.
    void Close() {
        if (!stream) return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
        playing = nullptr;
    }

    // On the loop's thread. Once the server has the stream, it gets the whole sound and is
    // drained: the drain ends when the last sample has been played.
    static void StreamState(pa_stream* s, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s != player->stream) return;
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_READY) {
            const Clip& clip = *player->playing;
            pa_stream_write(s, clip.samples.data(), clip.samples.size() * sizeof(short), nullptr, 0,
                            PA_SEEK_RELATIVE);
            if (pa_operation* drain = pa_stream_drain(s, &DesktopSoundPlayer::Drained, self))
                pa_operation_unref(drain);
        } else if (!PA_STREAM_IS_GOOD(state)) {
            player->Close();
        }
    }

    // On the loop's thread. A stream already replaced by the next sound was closed then.
    static void Drained(pa_stream* s, int, void* self) {
        auto* player = static_cast<DesktopSoundPlayer*>(self);
        if (s == player->stream) player->Close();
    }

    std::map<std::string, std::optional<Clip>> clips;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // The sound playing now; touched only with the loop locked.
    pa_stream* stream = nullptr;
    const Clip* playing = nullptr;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer() {
    return std::make_unique<DesktopSoundPlayer>();
}
