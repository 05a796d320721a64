// SPDX-License-Identifier: MIT
// The main window driven as a player drives it: menu commands and real mouse events on the
// board, on a board fixed by its seed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "BuildSettings.h"
#include "Figure.h"
#include "Ink.h"
#include "ModelFixture.h"
#include "Recorders.h"
#include "TImage.h"
#include "TextFont.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowTexts.h"

namespace {

constexpr uint32_t Seed = 20261215;

// Remembers the text a label showed each time it was painted.
class PaintLog : public QObject {
  public:
    explicit PaintLog(QWidget* watched) : watched(watched) { watched->installEventFilter(this); }
    ~PaintLog() override { watched->removeEventFilter(this); }
    std::vector<std::string> texts;
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (auto* label = qobject_cast<QLabel*>(watched))
                texts.push_back(label->text().toStdString());
        }
        return false;
    }

  private:
    QWidget* watched;
};

}  // namespace

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(); }

    void Open() {
        form.reset();
        form = MakeGameWindow(sound, shell, Seed);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Start through the menu command; then find a point inside each numbered figure.
    void Start() {
        form->N2->trigger();
        const Game& game = form->game;
        for (int i = WallCount; i < game.FigureCount; ++i) {
            const TPoint p = ClickPointOf(game, i);
            ASSERT_GE(p.x, 0) << "figure " << game.FigureTable[i].Number << " cannot be clicked";
            pointOf[game.FigureTable[i].Number] = QPoint(p.x, p.y);
        }
    }

    // A real press and release at a board point, delivered to the window as the desktop
    // delivers it.
    void ClickBoard(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form->windowHandle(), button, {}, form->Image1->mapTo(form.get(), at));
    }
    void ClickNumber(int number, Qt::MouseButton button = Qt::LeftButton) {
        ClickBoard(pointOf[number], button);
    }

    std::string Status() const { return form->Label2->text().toStdString(); }
    std::string Elapsed() const { return form->Label3->text().toStdString(); }
    bool StartOffered() const { return form->GAME1->menuAction()->isEnabled(); }

    SoundLog sound;
    ShellLog shell;
    std::unique_ptr<TForm1> form;
    QPoint pointOf[FiguresPerBoard + 1];
};

TEST_F(MainWindowTest, ControlsStandAtTheirPlaces) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pazuno"));
    // The designed width with the labels' own face, whose kana are narrow enough for the
    // column right of the board; wider with the fallback, whose texts need more room (see
    // EveryTextIsSeenWhole).
    if (TextFaceInstalled()) {
        EXPECT_EQ(form->centralWidget()->width(), 632);
        for (QLabel* label : {form->Label2, form->Label3})
            EXPECT_EQ(QFontInfo(label->font()).family(), TextFace)
                << label->objectName().toStdString();
    } else {
        EXPECT_GE(form->centralWidget()->width(), 632);
    }
    EXPECT_EQ(form->centralWidget()->height(), 434);
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window must not be resizable";
    // Centred to within the frame, whose size the desktop only tells once it is shown.
    const QPoint off =
        form->frameGeometry().center() - form->screen()->availableGeometry().center();
    EXPECT_LE(off.manhattanLength(), 4) << "the window opens in the middle of the screen";

    struct Place {
        QWidget* control;
        const char* name;
        QRect rect;
        bool visible;
    };
    const Place places[] = {
        {form->Image1, "Image1", {16, 0, 480, 420}, true},
        {form->Imoji, "Imoji", {120, 216, 480, 420}, false},
        {form->Nmoji, "Nmoji", {248, 216, 480, 420}, false},
        {form->Label1, "Label1", {144, 88, 33, 12}, false},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.control->objectName(), QString::fromLatin1(p.name));
        EXPECT_EQ(p.control->geometry(), p.rect) << p.name;
        EXPECT_EQ(p.control->isVisible(), p.visible) << p.name;
    }
    EXPECT_EQ(form->Label3->pos(), QPoint(504, 32));
    EXPECT_EQ(form->Label2->pos(), QPoint(504, 72));
    for (QLabel* label : {form->Label2, form->Label3}) {
        EXPECT_EQ(label->font().pixelSize(), 16);
        EXPECT_TRUE(label->text().isEmpty());
    }
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Label1"));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 1000);
    EXPECT_EQ(form->SoundAvailable, 1);
}

TEST_F(MainWindowTest, MenuHasExactlyItsCaptionsAndNoKeys) {
    const QList<QAction*> top = form->MainMenu1->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("GAME"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("ﾍﾙﾌﾟ"));
    EXPECT_EQ(form->GAME1->actions(), QList<QAction*>{form->N2});
    EXPECT_EQ(form->N1->actions(), (QList<QAction*>{form->About1, form->N3, form->N4}));
    const std::pair<QAction*, const char*> items[] = {{form->N2, "スタート"},
                                                      {form->About1, "バージョン情報"},
                                                      {form->N3, "ｻﾎﾟｰﾄ (ｲﾝﾀｰﾈｯﾄ)"},
                                                      {form->N4, "説明書"}};
    for (auto [action, caption] : items) {
        EXPECT_EQ(action->text(), QString::fromUtf8(caption));
        EXPECT_TRUE(action->shortcut().isEmpty()) << caption;
    }
    EXPECT_TRUE(StartOffered());
}

TEST_F(MainWindowTest, StartCountsDownWhileTheBoardFillsAndThenAsksForOne) {
    PaintLog status(form->Label2);
    PaintLog board(form->Image1);
    Start();

    // Each count must have been painted while generation still held control.
    std::vector<std::string> countdown;
    for (const std::string& text : status.texts)
        if (countdown.empty() || countdown.back() != text) countdown.push_back(text);
    ASSERT_EQ(countdown.size(), 100u);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(countdown[k], "開始まで あと" + std::to_string(99 - k) + "  ");
    EXPECT_GE(board.paints, FiguresPerBoard + 1) << "the board is seen filling up";

    EXPECT_EQ(Status(), "1番をクリック！    ");
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(StartOffered());
    EXPECT_EQ(form->game.NextNumber, 1);
    // The control shows its bitmap unscaled from its top-left corner.
    EXPECT_EQ(form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32),
              form->Image1->Canvas().Image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(MainWindowTest, WholeGameEndsInCongratulationAndOffersStartAgain) {
    std::vector<std::string> statusAtSound;
    sound.onPlay = [&](const std::string&) { statusAtSound.push_back(Status()); };
    Start();
    for (int n = 1; n <= 100; ++n) ClickNumber(n);

    EXPECT_EQ(sound.played, std::vector<std::string>(100, "snd_ok"));
    // The sound is heard before the status moves on.
    ASSERT_EQ(statusAtSound.size(), 100u);
    EXPECT_EQ(statusAtSound.front(), "1番をクリック！    ");
    EXPECT_EQ(statusAtSound.back(), "100番をクリック！");
    EXPECT_EQ(Status(), "おめでとう！！！！！");
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(StartOffered());

    // Further clicks do nothing; Start works again.
    ClickNumber(100);
    ClickNumber(1);
    EXPECT_EQ(sound.played.size(), 100u);
    form->N2->trigger();
    EXPECT_EQ(Status(), "1番をクリック！    ");
    EXPECT_FALSE(StartOffered());
}

TEST_F(MainWindowTest, WrongClickSoundsThenFallsBackByThree) {
    std::vector<std::string> statusAtSound;
    sound.onPlay = [&](const std::string&) { statusAtSound.push_back(Status()); };
    Start();
    for (int n = 1; n <= 10; ++n) ClickNumber(n);
    ClickNumber(50);
    EXPECT_EQ(sound.played.back(), "snd_ng");
    EXPECT_EQ(statusAtSound.back(), "11番をクリック！");
    EXPECT_EQ(Status(), "8番をクリック！");
    ClickNumber(8);
    EXPECT_EQ(sound.played.back(), "snd_ok");
    EXPECT_EQ(Status(), "9番をクリック！");
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(MainWindowTest, DoubleClickIsTwoPresses) {
    Start();
    for (int n = 1; n <= 10; ++n) ClickNumber(n);
    // Both presses on a wrong figure count, and nothing more: 11 -> 8 -> 5.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                       form->Image1->mapTo(form.get(), pointOf[50]));
    EXPECT_EQ(Status(), "5番をクリック！");
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), "snd_ng"), 2);
    // On the right figure the second press is no mistake.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                       form->Image1->mapTo(form.get(), pointOf[5]));
    EXPECT_EQ(Status(), "6番をクリック！");
    EXPECT_EQ(sound.played.back(), "snd_ok");
}

TEST_F(MainWindowTest, ClicksThatChangeNothingMakeNoSound) {
    // Before the first Start there is no board to click.
    for (int x = 0; x < BoardWidth; x += 40) ClickBoard(QPoint(x, x * 7 % BoardHeight));
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(Status(), "");

    Start();
    ClickNumber(1, Qt::RightButton);
    ClickNumber(1, Qt::MiddleButton);
    QPoint field(-1, -1);
    for (int y = 0; y < BoardHeight && field.x() < 0; ++y)
        for (int x = 0; x < BoardWidth && field.x() < 0; ++x)
            if (form->game.FigureAt({x, y}) == NoFigure) field = QPoint(x, y);
    ClickBoard(field);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(Status(), "1番をクリック！    ");
    EXPECT_EQ(form->game.NextNumber, 1);
}

TEST_F(MainWindowTest, ElapsedTimeFollowsTicksAndOutlivesTheGame) {
    Start();
    for (int tick = 0; tick < 3; ++tick) form->Timer1Timer();
    EXPECT_EQ(Elapsed(), "3秒 経過");
    for (int n = 1; n <= 100; ++n) ClickNumber(n);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(Elapsed(), "3秒 経過");
    // A new game leaves the old time up until its own first second.
    form->N2->trigger();
    EXPECT_EQ(Elapsed(), "3秒 経過");
    form->Timer1Timer();
    EXPECT_EQ(Elapsed(), "1秒 経過");
}

TEST_F(MainWindowTest, SecondsTickOnTheSecondFromTheFullBoard) {
    // When each tick came, counted from the moment Start returned with the board full, and
    // what the time label showed then.
    QElapsedTimer sinceFull;
    std::vector<std::pair<double, std::string>> ticks;
    QObject::connect(form->Timer1, &QTimer::timeout, form.get(),
                     [&] { ticks.emplace_back(sinceFull.nsecsElapsed() / 1e6, Elapsed()); });
    form->N2->trigger();
    sinceFull.start();
    // Start went on for a while after starting the timer, however long a busy machine made
    // that: the timer's own start lies that far back. Its remaining time is read after the
    // clock above was started and is cut to whole milliseconds, both of which can only
    // place the start earlier, so the bound below never counts a tick on time as early.
    const double timerStart = form->Timer1->remainingTime() - form->Timer1->interval();
    constexpr int Ticks = 3;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= Ticks; }, (Ticks + 2) * 1000));
    for (int k = 1; k <= Ticks; ++k) {
        const auto& [ms, text] = ticks[k - 1];
        EXPECT_EQ(text, std::to_string(k) + "秒 経過");
        // Never early, counted from the timer's start (a coarse timer may fire up to 50 ms
        // before the second); a busy machine may make it late, but not by half a second.
        EXPECT_GE(ms, timerStart + k * 1000.0) << "tick " << k;
        EXPECT_LT(ms, timerStart + k * 1000.0 + 500.0) << "tick " << k;
    }
}

TEST_F(MainWindowTest, EveryTextIsSeenWhole) {
    const QRect client = form->centralWidget()->geometry();
    const QRect boardBefore = form->Image1->geometry();
    const QRect windowBefore = form->geometry();
    // Grabs the window as it is now and checks that a label's text lies whole inside it,
    // right of the board: as large as the same text drawn alone, and off the right edge.
    auto expectWhole = [&](const QLabel* label) {
        const QImage picture = form->grab().toImage().copy(client);
        const QRect ink = LabelInk(picture, label, client.width());
        EXPECT_EQ(ink.size(), LabelWholeInkSize(label)) << label->text().toStdString();
        EXPECT_GT(ink.left(), boardBefore.right()) << label->text().toStdString();
        EXPECT_LT(ink.right(), client.width() - 1) << label->text().toStdString();
    };

    Start();
    expectWhole(form->Label2);  // the first target, four spaces after it
    for (int n = 1; n <= FiguresPerBoard; ++n) {
        ClickNumber(n);
        expectWhole(form->Label2);
    }
    EXPECT_EQ(Status(), "おめでとう！！！！！");
    // The countdown is seen only while Start keeps control; its texts go up as Start puts
    // them up, with the label sized to each.
    for (int remaining = 99; remaining >= 0; --remaining) {
        form->Label2->setText(QString::fromStdString(CountdownText(remaining)));
        form->Label2->adjustSize();
        expectWhole(form->Label2);
    }
    for (int seconds : {1, 9, 59, 99, 999, 9999, 99999}) {
        form->game.ElapsedSeconds = seconds - 1;
        form->Timer1Timer();
        ASSERT_EQ(Elapsed(), std::to_string(seconds) + "秒 経過");
        expectWhole(form->Label3);
    }
    // Nothing moved meanwhile.
    EXPECT_EQ(form->Image1->geometry(), boardBefore);
    EXPECT_EQ(form->geometry(), windowBefore);
}

TEST_F(MainWindowTest, WithoutSoundDeviceNoSoundIsEverRequested) {
    sound.devices = 0;
    Open();
    EXPECT_EQ(form->SoundAvailable, 0);
    Start();
    ClickNumber(1);   // correct
    ClickNumber(50);  // wrong
    WhenModalShows([](QWidget* box) { box->close(); });
    form->About1->trigger();
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(Status(), "1番をクリック！");
}

TEST_F(MainWindowTest, HelpCommandsHandTheDesktopTheAddressAndTheManual) {
    form->N3->trigger();
    form->N4->trigger();
    EXPECT_EQ(shell.urls, std::vector<std::string>{SupportUrl().toStdString()});
    EXPECT_EQ(shell.documents, std::vector<std::string>{"readme.htm"});
}

TEST_F(MainWindowTest, AboutBoxBlocksTheBoardButNotTheClock) {
    Start();
    QObject guard;
    bool quitting = false;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &guard, [&] { quitting = true; });
    bool shownModal = false;
    std::string elapsedWhileOpen;
    WhenModalShows([&](QWidget* box) {
        shownModal = box == Form2 && Form2->focusWidget() == Form2->Button1;
        ClickNumber(1);  // blocked by the box
        QTest::qWait(1100);
        elapsedWhileOpen = Elapsed();
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    });
    form->About1->trigger();  // returns once the box has closed

    EXPECT_TRUE(shownModal);
    EXPECT_EQ(sound.played, std::vector<std::string>{"snd_help"});
    EXPECT_EQ(elapsedWhileOpen, "1秒 経過");
    EXPECT_EQ(Status(), "1番をクリック！    ");
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(form->isVisible());
    QTest::qWait(20);
    EXPECT_FALSE(quitting) << "closing the About box must not end the game";
}
