// SPDX-License-Identifier: MIT
#include "Sound.h"

#include <sndfile.h>

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QDir>
#include <QMediaDevices>
#include <QTimer>
#include <map>
#include <optional>

#include "Lookup.h"

namespace {

// A sound decoded once: the file's own samples and rate, handed to the server as they are
// (the server converts to the device's rate).
struct Clip {
    QAudioFormat format;
    QByteArray samples;
    int durationMs = 0;
};

// Any sample format the file holds comes back as 16-bit integers; none when unreadable.
std::optional<Clip> Decode(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return std::nullopt;
    Clip clip;
    clip.samples.resize(static_cast<qsizetype>(info.frames * info.channels * sizeof(short)));
    const sf_count_t frames =
        sf_readf_short(file, reinterpret_cast<short*>(clip.samples.data()), info.frames);
    sf_close(file);
    if (frames <= 0) return std::nullopt;
    clip.samples.resize(static_cast<qsizetype>(frames * info.channels * sizeof(short)));
    clip.format.setSampleRate(info.samplerate);
    clip.format.setChannelCount(info.channels);
    clip.format.setSampleFormat(QAudioFormat::Int16);
    clip.durationMs = static_cast<int>(frames * 1000 / info.samplerate);
    return clip;
}

// Each sound gets a playback stream of its own, opened when it starts and closed when it
// has been heard or the next sound starts. A stream kept open and restarted for every play
// is what cuts sounds short and then silences them on Qt 6.4 with PulseAudio or PipeWire;
// a fresh stream per sound is heard whole every time.
class DesktopSoundPlayer : public SoundPlayer {
  public:
    DesktopSoundPlayer() {
        done.setSingleShot(true);
        QObject::connect(&done, &QTimer::timeout, [this] { Stop(); });
        if (OutputDeviceCount() == 0) return;
        for (const char* name : {SoundOk, SoundNg, SoundHelp}) Load(name);
    }

    int OutputDeviceCount() override {
        return static_cast<int>(QMediaDevices::audioOutputs().size());
    }

    void Play(const std::string& name) override {
        auto found = clips.find(name);
        const std::optional<Clip>& clip = found != clips.end() ? found->second : Load(name);
        if (!clip) {
            QApplication::beep();
            return;
        }
        // One sound at a time: closing the stream stops the previous sound at once.
        Stop();
        buffer = std::make_unique<QBuffer>();
        buffer->setData(clip->samples);
        buffer->open(QIODevice::ReadOnly);
        sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), clip->format);
        // The whole sound goes to the server in the first write, so a busy window (a board
        // being drawn) cannot starve the stream in the middle of a sound.
        sink->setBufferSize(static_cast<qsizetype>(clip->samples.size()));
        sink->start(buffer.get());
        // Closing the stream drops what the server has not played yet, so it stays open
        // until the sound has been heard, with room for the server's own delay.
        done.start(clip->durationMs + 500);
    }

    DesktopSoundPlayer(const DesktopSoundPlayer&) = delete;
    DesktopSoundPlayer& operator=(const DesktopSoundPlayer&) = delete;

  private:
    void Stop() {
        if (sink) sink->stop();
        sink.reset();
        buffer.reset();
    }

    const std::optional<Clip>& Load(const std::string& name) {
        const QString path = SoundFilePath(QString::fromStdString(name), QDir::currentPath(),
                                           QCoreApplication::applicationDirPath());
        return clips[name] = path.isEmpty() ? std::nullopt : Decode(path);
    }

    std::map<std::string, std::optional<Clip>> clips;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QAudioSink> sink;
    QTimer done;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer() {
    return std::make_unique<DesktopSoundPlayer>();
}
