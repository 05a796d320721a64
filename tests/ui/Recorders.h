// SPDX-License-Identifier: MIT
// Stand-ins for the desktop's sound and shell that remember what the game asked for, and
// the main window built on them.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Shell.h"
#include "Sound.h"
#include "Unit1.h"
#include "Unit2.h"

struct SoundLog {
    int devices = 1;
    // Called at each request, e.g. to see what the window showed at that moment.
    std::function<void(const std::string&)> onPlay;
    std::vector<std::string> played;
};

class RecordingSound : public SoundPlayer {
  public:
    explicit RecordingSound(SoundLog& log) : log(log) {}
    int OutputDeviceCount() override { return log.devices; }
    void Play(const std::string& name) override {
        log.played.push_back(name);
        if (log.onPlay) log.onPlay(name);
    }

  private:
    SoundLog& log;
};

struct ShellLog {
    std::vector<std::string> urls;
    std::vector<std::string> documents;
};

class RecordingShell : public ShellOpener {
  public:
    explicit RecordingShell(ShellLog& log) : log(log) {}
    void OpenUrl(const std::string& url) override { log.urls.push_back(url); }
    void OpenDocument(const std::string& name) override { log.documents.push_back(name); }

  private:
    ShellLog& log;
};

// The main window with the recording stand-ins and its hidden About box, as the program
// sets them up, seeded with `seed` at every Start; not yet shown.
inline std::unique_ptr<TForm1> MakeGameWindow(SoundLog& sound, ShellLog& shell, uint32_t seed) {
    auto form = std::make_unique<TForm1>(std::make_unique<RecordingSound>(sound),
                                         std::make_unique<RecordingShell>(shell));
    Form1 = form.get();
    Form2 = new TForm2(form.get());
    form->Clock = [seed] { return seed; };
    return form;
}

// Runs `act` on the modal window once one is shown and active, so that its focus is where
// the player would find it (polled from the event loop, which the modal window runs
// itself).
inline void WhenModalShows(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow()) return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}
