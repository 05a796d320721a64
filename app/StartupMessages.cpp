// SPDX-License-Identifier: MIT
#include "StartupMessages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Qt's message handler is a plain function, so what it holds during start-up lives here;
// only the thread that starts the program writes it, and only while a StartupMessages
// lives.
QtMessageHandler handlerBefore = nullptr;
std::vector<std::pair<QtMsgType, QString>> heldMessages;

// Qt reports a display it cannot reach with a few warnings and then a fatal message that
// aborts the program. The player gets one line and a failed start's exit status instead.
void HoldStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        // Kept for their text: the context's strings belong to the caller.
        heldMessages.emplace_back(type, text);
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    std::string line = "pazuno: cannot open the window: ";
    if (display.isEmpty() && wayland.isEmpty())
        line += "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else
        line += "no display could be reached (DISPLAY=" + display.toStdString() +
                ", WAYLAND_DISPLAY=" + wayland.toStdString() + ")";
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Quick: the application is half made, and nothing of the game needs saving.
    std::_Exit(1);
}

}  // namespace

StartupMessages::StartupMessages() { handlerBefore = qInstallMessageHandler(HoldStartupMessage); }

StartupMessages::~StartupMessages() {
    qInstallMessageHandler(handlerBefore);
    // Start-up went on: what Qt had to say goes where it would have gone.
    for (const auto& [type, text] : heldMessages) {
        if (handlerBefore)
            handlerBefore(type, QMessageLogContext(), text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    heldMessages.clear();
}
