// SPDX-License-Identifier: MIT
#include "Sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <map>

#include "Lookup.h"

namespace {

class DesktopSoundPlayer : public SoundPlayer {
  public:
    DesktopSoundPlayer() {
        // Without an output nothing is ever played, so nothing needs loading.
        if (OutputDeviceCount() == 0) return;
        for (const char* name : {SoundOk, SoundNg, SoundHelp}) Load(name);
    }

    int OutputDeviceCount() override {
        return static_cast<int>(QMediaDevices::audioOutputs().size());
    }

    void Play(const std::string& name) override {
        auto found = effects.find(name);
        QSoundEffect* effect = found != effects.end() ? found->second.get() : Load(name);
        if (!effect || effect->status() == QSoundEffect::Error) {
            QApplication::beep();
            return;
        }
        // A quick second click restarts the sound rather than waiting for the first.
        effect->stop();
        effect->play();
    }

  private:
    // Null when no file carries the name.
    QSoundEffect* Load(const std::string& name) {
        const QString path = SoundFilePath(QString::fromStdString(name), QDir::currentPath(),
                                           QCoreApplication::applicationDirPath());
        if (path.isEmpty()) {
            effects[name] = nullptr;
            return nullptr;
        }
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
        return (effects[name] = std::move(effect)).get();
    }

    std::map<std::string, std::unique_ptr<QSoundEffect>> effects;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer() {
    return std::make_unique<DesktopSoundPlayer>();
}
