// SPDX-License-Identifier: MIT
// Stand-ins for the desktop's sound and shell that remember what the game asked for, and
// the game's state as the program starts.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Figure.h"
#include "Play.h"
#include "Shell.h"
#include "Sound.h"

// The model's state lives for the whole run; each window test starts as the program does,
// with no board and no game yet.
inline void ResetGameState() {
    FigureCount = 0;
    NextNumber = 0;
    LastHitIndex = -1;
    ElapsedSeconds = 0;
}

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
