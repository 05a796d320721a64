// SPDX-License-Identifier: MIT
// The menus by touch: a finger opens a menu when it lifts, and a tap on the menu's item
// chooses it; the mouse opens it at the press, as before. (The fault this avoids, the
// shell losing the tap after a menu opened in the instant the finger lifted, needs GNOME
// Shell's timing and shows only there.)
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointingDevice>
#include <QTest>
#include <memory>

#include "Recorders.h"
#include "Unit1.h"
#include "Unit2.h"

class TouchMenusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = MakeGameWindow(sound, shell, 20261215);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // The middle of a menu's title on the bar, in the window.
    QPoint TitleOf(QMenu* menu) const {
        const QRect title = form->MainMenu1->actionGeometry(menu->menuAction());
        return form->MainMenu1->mapTo(form.get(), title.center());
    }

    static void Tap(QWindow* window, QPoint at, QPointingDevice* screen) {
        QTest::touchEvent(window, screen).press(0, at, window);
        QTest::touchEvent(window, screen).release(0, at, window);
    }

    SoundLog sound;
    ShellLog shell;
    std::unique_ptr<TForm1> form;
    // Qt's test touch screen, ours to delete.
    std::unique_ptr<QPointingDevice> touchScreen{QTest::createTouchDevice()};
    QPointingDevice* screen = touchScreen.get();
};

TEST_F(TouchMenusTest, FingerOpensTheMenuWhenItLiftsAndATapChoosesTheItem) {
    QWindow* window = form->windowHandle();
    const QPoint help = TitleOf(form->N1);
    QTest::touchEvent(window, screen).press(0, help, window);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->N1->isVisible()) << "opened while the finger is down";
    QTest::touchEvent(window, screen).release(0, help, window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->N1->isVisible(); }, 1000));

    bool boxShown = false;
    WhenModalShows([&](QWidget* box) {
        boxShown = box == Form2;
        box->close();
    });
    QWindow* menu = form->N1->windowHandle();
    ASSERT_NE(menu, nullptr);
    Tap(menu, form->N1->actionGeometry(form->About1).center(), screen);
    EXPECT_TRUE(boxShown) << "バージョン情報 tapped";
    EXPECT_FALSE(form->N1->isVisible());
    EXPECT_EQ(sound.played, std::vector<std::string>{"snd_help"});

    // スタート the same way: the board fills.
    Tap(window, TitleOf(form->GAME1), screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->GAME1->isVisible(); }, 1000));
    Tap(form->GAME1->windowHandle(), form->GAME1->actionGeometry(form->N2).center(), screen);
    EXPECT_FALSE(form->GAME1->isVisible());
    EXPECT_EQ(form->Label2->text().trimmed(), QStringLiteral("1番をクリック！"));
}

TEST_F(TouchMenusTest, MouseOpensTheMenuAtThePress) {
    QWindow* window = form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, TitleOf(form->N1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->N1->isVisible(); }, 1000));
    QTest::mouseRelease(window, Qt::LeftButton, {}, TitleOf(form->N1));
    EXPECT_TRUE(form->N1->isVisible()) << "a click leaves the menu open";
    form->N1->close();
}
