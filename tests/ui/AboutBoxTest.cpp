// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "BuildSettings.h"
#include "Caption.h"
#include "Fonts.h"
#include "Ink.h"
#include "Recorders.h"
#include "TextFont.h"
#include "Unit2.h"

TEST(AboutBoxTest, ShowsNameVersionDateAndAddress) {
    TForm2 box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("情報"));
    // Designed 312 wide; wider where the face draws the address wider (see
    // EveryTextIsSeenWhole).
    const int width = box.width();
    EXPECT_GE(width, 312);
    EXPECT_EQ(box.height(), 73);
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);

    struct Text {
        QLabel* label;
        QPoint at;
        const char* text;
        int pixelHeight;
    };
    const Text texts[] = {
        {box.Label5, {56, 0}, "FreeSoftware", 12},
        {box.Label4, {56, 16}, "Pazuno", 16},
        {box.Label1, {56, 32}, "Version " PAZUNO_VERSION, 12},  // project(VERSION)
    };
    for (const Text& t : texts) {
        EXPECT_EQ(t.label->text(), QString::fromUtf8(t.text));
        EXPECT_EQ(TextCorner(t.label), t.at) << t.text;
        EXPECT_EQ(t.label->font().pixelSize(), t.pixelHeight) << t.text;
    }
    EXPECT_EQ(TextCorner(box.Label3), QPoint(136, 32));
    EXPECT_TRUE(box.Label3->text().contains(
        QRegularExpression(QStringLiteral("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                          "[ 123][0-9] [0-9]{4}$"))))
        << box.Label3->text().toStdString();
    EXPECT_EQ(TextCorner(box.Label2), QPoint(8, 48));
    EXPECT_EQ(box.Label2->font().pixelSize(), 15);
    EXPECT_TRUE(SupportUrl().endsWith(box.Label2->text().remove(QChar(0x2026))));
    EXPECT_LE(box.Label2->geometry().right(), box.Button1->x()) << "address runs under OK";

    EXPECT_EQ(box.Image1->geometry(), QRect(16, 8, 33, 33));
    EXPECT_EQ(box.Image1->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(box.Image2->geometry(), QRect(width - 152, 0, 145, 25));
    EXPECT_EQ(box.Image2->pixmap().size(), QSize(142, 23));
    EXPECT_EQ(box.Button1->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.Button1->geometry(), QRect(width - 80, 40, 75, 25));
    EXPECT_FALSE(box.Button1->isDefault());
}

TEST(AboutBoxTest, OnlyTheButtonClosesIt) {
    TForm2 box;
    bool escapeClosed = true;
    bool focused = false;
    WhenModalShows([&](QWidget*) {
        focused = box.focusWidget() == box.Button1;
        QTest::keyClick(&box, Qt::Key_Escape);
        QTest::qWait(10);
        escapeClosed = !box.isVisible();
        QTest::keyClick(box.Button1, Qt::Key_Space);
    });
    box.exec();
    EXPECT_TRUE(focused);
    EXPECT_FALSE(escapeClosed);
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBoxTest, AddressIsShortenedOnlyWhenItDoesNotFit) {
    const QFontMetrics metrics(GothicFont(15));
    const QString full = QStringLiteral("https://pazuno.example.org/support/");
    const QString bare = QStringLiteral("pazuno.example.org/support/");
    const int fullWidth = metrics.horizontalAdvance(full);
    const int bareWidth = metrics.horizontalAdvance(bare);
    ASSERT_LT(bareWidth, fullWidth);
    auto caption = [&](int room) { return AddressCaption(full, metrics, room).toStdString(); };
    EXPECT_EQ(caption(fullWidth), full.toStdString());
    EXPECT_EQ(caption(fullWidth - 1), bare.toStdString());
    EXPECT_EQ(caption(bareWidth), bare.toStdString());
    const QString cut = AddressCaption(full, metrics, bareWidth / 2);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), bareWidth / 2);
}

TEST(AboutBoxTest, BuildDateFromSecondsSinceEpoch) {
    // A reproducible build shows the date of its source in the same form as __DATE__:
    // English month whatever the locale, day right-aligned in two places, UTC.
    struct Case {
        qint64 seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "Jan  1 1970"},
        {922924800, "Apr  1 1999"},  // 1999-04-01 00:00:00
        {951782399, "Feb 28 2000"},  // the last second before a leap day
        {951782400, "Feb 29 2000"},
        {1797379199, "Dec 15 2026"},  // 23:59:59 UTC: still the 15th, whatever the zone
        {1797379200, "Dec 16 2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildDateText(c.seconds).toStdString(), c.text) << c.seconds;
}

TEST(AboutBoxTest, EveryTextIsSeenWhole) {
    TForm2 box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The build's own date, then dates whose "J" reaches left of where the text starts
    // (the label once cut its first column off) and one of the widest.
    const QString dates[] = {box.Label3->text(), QStringLiteral("Jan  2 2027"),
                             QStringLiteral("Jun 15 2027"), QStringLiteral("Jul 31 2030"),
                             QStringLiteral("May 28 2038")};
    for (const QString& date : dates) {
        SetCaption(box.Label3, date);
        const QImage picture = box.grab().toImage();
        // Each text has the rows of its label, up to the control on its right or the box's
        // edge.
        const std::pair<QLabel*, QWidget*> texts[] = {
            {box.Label5, box.Image2},   // "FreeSoftware" left of the banner
            {box.Label4, box.Image2},   // "Pazuno", its rows reach down beside the banner
            {box.Label1, box.Label3},   // version, left of the date
            {box.Label3, box.Button1},  // date, its lowest rows beside OK
            {box.Label2, box.Button1},  // address, left of OK
        };
        for (auto [label, neighbour] : texts) {
            const QRect ink = LabelInk(picture, label, neighbour->x());
            EXPECT_EQ(ink.size(), LabelWholeInkSize(label)) << label->text().toStdString();
            EXPECT_LT(ink.right(), box.width() - 1) << label->text().toStdString();
        }
    }
    // The default address fits, whole: with the labels' own face in the designed width, with
    // the fallback in a box grown for it.
    if (SupportUrl() == QStringLiteral("https://pazuno.example.org/support/")) {
        EXPECT_EQ(box.Label2->text(), SupportUrl());
    }
    if (TextFaceInstalled()) {
        EXPECT_EQ(QFontInfo(box.Label2->font()).family(), TextFace);
    }
    // The designed width where the address fits left of OK there; wider only for an address
    // that does not.
    const int roomAtDesignedWidth = box.Button1->x() - (box.width() - 312) - 4 - box.Label2->x();
    const bool fits = CaptionSize(box.Label2->font(), SupportUrl()).width() <= roomAtDesignedWidth;
    EXPECT_EQ(box.width() == 312, fits) << box.width();
}
