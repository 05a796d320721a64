// SPDX-License-Identifier: MIT
// Qt's messages while the application object is being made.
#pragma once

// Made before the application object and kept until it stands: if Qt finds no display it
// can reach (where it would abort), the program says so in one line on standard error and
// ends with exit code 1. Qt's other messages of that time are passed on when this ends.
class StartupMessages {
  public:
    StartupMessages();
    ~StartupMessages();
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;
};
