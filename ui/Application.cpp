// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QIcon>
#include <QMessageBox>
#include <QTimer>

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
    setWindowIcon(GameIcon());
    setDesktopFileName(QStringLiteral(PAZUNO_APP_ID));
}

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
