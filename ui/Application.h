// SPDX-License-Identifier: MIT
// The application object: every event passes through it, so it is where an exception
// escaping a handler is caught, shown to the player, and the game goes on.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

inline constexpr const char* ApplicationTitle = "Pazuno";

class TApplication : public QApplication {
  public:
    // Sets the title and the window icon; the game's pictures live in its resources.
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// A modal box with the exception's message, the application title as caption and an OK
// button.
void ShowException(const std::exception& e);

// Start-up: runs `body` and returns its exit code; an exception escaping it is shown in
// the same box and the program ends with exit code 1, so a failed start never passes for
// a clean exit.
int RunGuarded(const std::function<int()>& body);
