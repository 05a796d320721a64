// SPDX-License-Identifier: MIT
// An exception escaping a handler is shown to the player, and the game goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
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
    FigureCount = 0;
    SoundLog sound;
    bool failing = true;
    sound.onPlay = [&](const std::string&) {
        if (failing) throw std::runtime_error("音が出せません");
    };
    ShellLog shell;
    TForm1 form(std::make_unique<RecordingSound>(sound), std::make_unique<RecordingShell>(shell));
    Form2 = new TForm2(&form);
    form.Clock = [] { return 20261215u; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.N2->trigger();
    auto click = [&](int number) {
        int index = WallCount;
        while (FigureTable[index].Number != number) ++index;
        const TPoint p = ClickPointOf(index);
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          form.Image1->mapTo(&form, QPoint(p.x, p.y)));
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
    EXPECT_EQ(form.Label2->text(), QStringLiteral("3番をクリック！"));
}

TEST(ErrorBoxTest, FailedStartIsShownAndEndsWithFailure) {
    BoxSeen seen;
    ReadAndConfirmBox(seen);
    const int code = RunGuarded([]() -> int { throw std::runtime_error("no window"); });
    EXPECT_NE(code, 0);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, QStringLiteral("Pazuno"));
    EXPECT_EQ(seen.text, QStringLiteral("no window"));
    EXPECT_EQ(RunGuarded([] { return 0; }), 0);
}
