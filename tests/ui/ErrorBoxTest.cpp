// SPDX-License-Identifier: MIT
// An exception thrown in a handler is shown to the player, and the game goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "Application.h"
#include "Figure.h"
#include "ModelFixture.h"
#include "Recorders.h"
#include "TImage.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {
struct BoxSeen {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Reads the box that the next modal window turns out to be, and presses its OK.
void ReadAndConfirmBox(BoxSeen& seen) {
    WhenModalShows([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        seen = {true, box->windowTitle(), box->text(), box->standardButtons()};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}
}  // namespace

TEST(ErrorBoxTest, ExceptionInClickHandlerIsShownAndPlayGoesOn) {
    SoundLog sound;
    bool failing = true;
    sound.onPlay = [&](const std::string&) {
        if (failing) throw std::runtime_error("音が出せません");
    };
    ShellLog shell;
    auto form = MakeGameWindow(sound, shell, 20261215u);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->N2->trigger();
    auto click = [&](int number) {
        int index = WallCount;
        while (form->game.FigureTable[index].Number != number) ++index;
        const TPoint p = ClickPointOf(form->game, index);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                          form->Image1->mapTo(form.get(), QPoint(p.x, p.y)));
    };

    BoxSeen seen;
    ReadAndConfirmBox(seen);
    click(1);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, QStringLiteral("Pazuno"));
    EXPECT_EQ(seen.text, QStringLiteral("音が出せません"));
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);

    // The handler stopped at the sound; the next click is handled as usual.
    failing = false;
    click(2);
    EXPECT_EQ(form->Label2->text(), QStringLiteral("3番をクリック！"));
}

// Menu commands that fail part way: the box shows the message, and the game is still
// there to go on with.
TEST(ErrorBoxTest, ExceptionInMenuCommandIsShownAndTheGameGoesOn) {
    SoundLog sound;
    bool soundFails = false;
    sound.onPlay = [&](const std::string&) {
        if (soundFails) throw std::runtime_error("音が出せません");
    };
    ShellLog shell;
    auto form = MakeGameWindow(sound, shell, 20261215u);
    bool clockFails = false;
    form->Clock = [&] {
        if (clockFails) throw std::runtime_error("時計が読めません");
        return 20261215u;
    };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    struct Case {
        const char* name;
        bool* fault;
        QAction* command;
        const char* message;
    };
    const Case cases[] = {
        {"Start before the board is made", &clockFails, form->N2, "時計が読めません"},
        {"About before the box opens", &soundFails, form->About1, "音が出せません"},
    };
    for (const Case& c : cases) {
        BoxSeen seen;
        ReadAndConfirmBox(seen);
        *c.fault = true;
        c.command->trigger();
        *c.fault = false;
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_EQ(seen.caption, QStringLiteral("Pazuno")) << c.name;
        EXPECT_EQ(seen.text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(seen.buttons, QMessageBox::Ok) << c.name;
        EXPECT_FALSE(Form2->isVisible()) << c.name;
        EXPECT_TRUE(form->GAME1->menuAction()->isEnabled()) << c.name << ": Start is still offered";
    }
    // Start works once the clock answers again.
    form->N2->trigger();
    EXPECT_EQ(form->Label2->text(), QStringLiteral("1番をクリック！    "));
    EXPECT_EQ(form->game.FigureCount, WallCount + FiguresPerBoard);
}

// A failing paint cannot open a box in the middle of painting: the box follows the paint,
// and paints that fail again before it opens add no second box.
TEST(ErrorBoxTest, ExceptionInPaintingIsShownOnceThePaintIsOver) {
    class FailingPicture : public QWidget {
      public:
        int paints = 0;
        bool boxDuringPaint = false;

      protected:
        void paintEvent(QPaintEvent*) override {
            ++paints;
            boxDuringPaint |= QApplication::activeModalWidget() != nullptr;
            RunPaintHandler([] { throw std::runtime_error("描けません"); });
        }
    } picture;
    picture.resize(40, 40);
    // Counts and closes every box that opens while the test runs.
    int boxes = 0;
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        ++boxes;
        text = box->text();
        box->close();
    });
    poll.start(5);
    picture.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture));
    picture.repaint();
    picture.repaint();
    QTest::qWait(100);
    picture.hide();  // no more paints, and no box left over for the next test
    QTest::qWait(20);
    EXPECT_GE(picture.paints, 3);
    EXPECT_FALSE(picture.boxDuringPaint);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, QStringLiteral("描けません"));
}

TEST(ErrorBoxTest, FailedStartIsShownAndEndsWithFailure) {
    // Whatever start-up throws, a standard exception or anything else.
    struct Case {
        const char* what;
        std::function<int()> body;
        const char* text;
    };
    const Case cases[] = {
        {"a standard exception", []() -> int { throw std::runtime_error("no window"); },
         "no window"},
        {"an int", []() -> int { throw 7; }, "Unknown exception"},
    };
    for (const Case& c : cases) {
        BoxSeen seen;
        ReadAndConfirmBox(seen);
        EXPECT_EQ(RunGuarded(c.body), 1) << c.what;
        EXPECT_TRUE(seen.shown) << c.what;
        EXPECT_EQ(seen.caption, QStringLiteral("Pazuno")) << c.what;
        EXPECT_EQ(seen.text, QString::fromUtf8(c.text)) << c.what;
    }
    EXPECT_EQ(RunGuarded([] { return 0; }), 0);
}
