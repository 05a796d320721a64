// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Resources compiled into the static ui library are only linked when something refers
// to them. (Q_INIT_RESOURCE may not stand inside a namespace.)
static void InitResources() { Q_INIT_RESOURCE(pazuno); }

namespace {

// Every size the desktop gets with the game: docks and task switchers pick the nearest
// one instead of blurring a single small picture. 16 and 24 are drawn apart, simpler than
// the large ones, so they stay bitmaps even where Qt could draw the vector icon.
constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon GameIcon() {
    QIcon icon;
    for (int size : IconSizes)
        icon.addFile(QStringLiteral(":/icons/pazuno-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The message of the exception being handled; only valid inside a catch block.
QString CaughtMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void ShowErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool boxPending = false;

void ShowErrorBoxLater(const QString& message) {
    if (boxPending) return;
    boxPending = true;
    QTimer::singleShot(0, qApp, [message] {
        ShowErrorBox(message);
        boxPending = false;
    });
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InitResources();
    setApplicationName(QString::fromUtf8(ApplicationTitle));
    setDesktopFileName(QStringLiteral(PAZUNO_APP_ID));
}

void TApplication::SetGameIcon() { setWindowIcon(GameIcon()); }

void ShowCaughtException() { ShowErrorBox(CaughtMessage()); }

void ShowCaughtExceptionLater() { ShowErrorBoxLater(CaughtMessage()); }

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        ShowCaughtException();
        return 1;
    }
}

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
