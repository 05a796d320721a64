// SPDX-License-Identifier: MIT
// Hands web addresses and documents to the desktop, which opens them with the user's
// default application. Failures (no browser, no document) are silent.
#pragma once

#include <memory>
#include <string>

class ShellOpener {
  public:
    virtual ~ShellOpener() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    // A bare file name such as "readme.htm", looked up in the working folder first and
    // then in the installed documentation folder.
    virtual void OpenDocument(const std::string& name) = 0;
};

std::unique_ptr<ShellOpener> MakeDesktopShellOpener();
