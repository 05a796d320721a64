// SPDX-License-Identifier: MIT
// The window in the desktop's colour scheme: dark where the desktop asks for it and the
// platform gives Qt only a light palette (GNOME), the platform's own dark palette kept
// (Plasma), back to light when the desktop turns light, and the board's pixels the same
// throughout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <memory>

#include "ColourScheme.h"
#include "Recorders.h"
#include "TImage.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

constexpr uint32_t Seed = 20261215;
const QColor AdwaitaDarkWindow(0x24, 0x24, 0x24);

QImage Pixels(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of `image` lighter than `lightness` (0..255).
int LightPixels(const QImage& image, int lightness) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() > lightness) ++count;
    return count;
}

}  // namespace

class DesktopColourScheme : public ::testing::Test {
  protected:
    void SetUp() override {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        GTEST_SKIP() << "Qt " QT_VERSION_STR " follows no colour scheme (6.5 and later do)";
#endif
        platformWindow = QApplication::palette().color(QPalette::Window);
        form = MakeGameWindow(sound, shell, Seed);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->N2->trigger();
        board = Pixels(form->Image1);
    }

    void TearDown() override {
        Announce(false);
        QApplication::setPalette(QPalette());
    }

    // The scheme as Qt announces the desktop's change of it.
    static void Announce(bool dark) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        emit QGuiApplication::styleHints()->colorSchemeChanged(dark ? Qt::ColorScheme::Dark
                                                                    : Qt::ColorScheme::Light);
#else
        static_cast<void>(dark);
#endif
        // The widgets take the new palette from the events it posts.
        QCoreApplication::sendPostedEvents();
    }

    // The window's own colour where nothing is drawn on it: the label column below the texts.
    QColor ClientBackground() {
        const QImage window = Pixels(form.get());
        const QPoint at = form->Label2->mapTo(form.get(), QPoint(8, 200));
        return QColor(window.pixel(at));
    }

    SoundLog sound;
    ShellLog shell;
    std::unique_ptr<TForm1> form;
    QImage board;
    QColor platformWindow;
};

TEST_F(DesktopColourScheme, DarkSchemeDarkensTheWindowAndAboutBoxAndLeavesTheBoard) {
    ASSERT_TRUE(IsLightPalette(QApplication::palette())) << "the offscreen platform's is light";
    Announce(true);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AdwaitaDarkWindow);
    EXPECT_EQ(ClientBackground(), AdwaitaDarkWindow);
    // The menu bar in the window's colour, its titles in light ink.
    const QImage menu = Pixels(form->MainMenu1);
    EXPECT_LT(QColor(menu.pixel(menu.width() - 4, menu.height() / 2)).lightness(), 64);
    EXPECT_GT(LightPixels(menu, 192), 20) << "GAME and ﾍﾙﾌﾟ in light ink";
    // The status in light ink on the dark window.
    const QImage status = Pixels(form->Label2);
    EXPECT_EQ(QColor(status.pixel(status.width() - 1, 0)), AdwaitaDarkWindow);
    EXPECT_GT(LightPixels(status, 192), 20) << form->Label2->text().toStdString();

    const QImage box = Pixels(Form2);
    EXPECT_EQ(QColor(box.pixel(2, box.height() - 2)), AdwaitaDarkWindow);
    const QImage ok = Pixels(Form2->Button1);
    EXPECT_LT(QColor(ok.pixel(ok.width() / 4, ok.height() / 2)).lightness(), 96);
    EXPECT_GT(LightPixels(ok, 192), 10) << "OK in light ink";
    EXPECT_GT(LightPixels(Pixels(Form2->Label4), 192), 10) << "Pazuno in light ink";

    EXPECT_EQ(Pixels(form->Image1), board) << "the board keeps its own colours";

    // Back to light while the game runs.
    Announce(false);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), platformWindow);
    EXPECT_EQ(ClientBackground(), platformWindow);
    EXPECT_EQ(Pixels(form->Image1), board);
}

// Plasma's platform theme gives Qt the dark palette of Breeze Dark itself: it stays, and it
// is not taken away when the desktop turns light (the theme brings its light one then).
TEST_F(DesktopColourScheme, PlatformsOwnDarkPaletteIsKept) {
    QPalette breezeDark(QColor(0x29, 0x2C, 0x30), QColor(0x20, 0x23, 0x26));
    breezeDark.setColor(QPalette::WindowText, QColor(0xFC, 0xFC, 0xFC));
    QApplication::setPalette(breezeDark);
    Announce(true);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x20, 0x23, 0x26));
    Announce(false);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x20, 0x23, 0x26));
    EXPECT_EQ(Pixels(form->Image1), board);
}
