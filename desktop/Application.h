// SPDX-License-Identifier: MIT
// The application object, the error box, and the boundaries where the game's handlers
// catch what they throw.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <utility>

#include "ColourScheme.h"

inline constexpr const char* ApplicationTitle = "Pazuno";

class TApplication : public QApplication {
  public:
    // Sets the title; the game's pictures live in its resources.
    TApplication(int& argc, char** argv);
    // The icon the desktop shows for every window of the game, in all its sizes. It takes
    // a few milliseconds to read, and the game sets it once its window is up.
    void SetGameIcon();
    // The controls follow the desktop's light or dark scheme.
    ColourSchemeFollower& ColourScheme() { return colourScheme; }

  private:
    ColourSchemeFollower colourScheme{*this};
};

// A modal box with the message of the exception being handled (called inside a catch
// block), the application title as caption and an OK button. A throw that carries no
// message says so.
void ShowCaughtException();
// The same box, opened once the current event has been handled: a modal box in the
// middle of a paint would start painting again underneath it. A second failure before
// it opens adds no second box.
void ShowCaughtExceptionLater();

// Runs one event handler (a menu command, a mouse press, a timer tick). Qt's event
// delivery is not written for exceptions passing through it, so whatever the handler
// throws is caught here, at its own boundary, and shown in the error box; the event loop
// goes on.
template <class Handler>
void RunHandler(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowCaughtException();
    }
}

// The same for painting, whose box waits until the paint is over.
template <class Handler>
void RunPaintHandler(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowCaughtExceptionLater();
    }
}

// Start-up: runs `body` and returns its exit code; an exception escaping it, of whatever
// type, is shown in the same box and the program ends with exit code 1, so a failed start
// never passes for a clean exit.
int RunGuarded(const std::function<int()>& body);
