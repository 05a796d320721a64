// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <iterator>

// Resources compiled into the static ui library are only linked when something refers
// to them. (Q_INIT_RESOURCE may not stand inside a namespace.)
static void InitResources() { Q_INIT_RESOURCE(pazuno); }

namespace {

// Every size the desktop gets with the game: docks and task switchers pick the nearest
// one instead of blurring a single small picture. 16 and 24 are drawn apart, simpler than
// the large ones, so they stay bitmaps even where Qt could draw the vector icon.
constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Each size read from the resources when asked for, and kept by nobody: a window hands its
// copy to the desktop when it gets the icon, and Qt's own icon engine would keep all of
// them decoded for the run, a quarter MiB for the largest alone. Every mode and state shows
// the same picture, as they do for a window's icon.
class GameIconEngine : public QIconEngine {
  public:
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = SideFor(size);
        // Read as an image: a pixmap read from a file stays in the pixmap cache.
        QPixmap picture =
            QPixmap::fromImage(QImage(QStringLiteral(":/icons/pazuno-%1.png").arg(side)));
        if (side > size.width() || side > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = SideFor(size);
        return QSize(side, side).boundedTo(size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : IconSizes) sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new GameIconEngine; }

  private:
    // The smallest picture that fills the size, or the largest there is.
    static int SideFor(const QSize& size) {
        for (int side : IconSizes)
            if (side >= size.width() && side >= size.height()) return side;
        return IconSizes[std::size(IconSizes) - 1];
    }
};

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

void TApplication::SetGameIcon() { setWindowIcon(QIcon(new GameIconEngine)); }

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
