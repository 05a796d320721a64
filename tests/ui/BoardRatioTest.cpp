// SPDX-License-Identifier: MIT
// The board on screens of any device pixel ratio: painted at the screen's resolution and
// shown 1:1, clicked where the player sees each figure, and painted again when the window
// moves to a screen of another ratio. ctest runs these at 100 %, 150 % and 200 %
// (QT_SCALE_FACTOR), and on a desktop of two screens of different ratios.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>

#include "BoardImages.h"
#include "Game.h"
#include "ModelFixture.h"
#include "PaintedBoard.h"
#include "Painter.h"
#include "Recorders.h"
#include "TImage.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

constexpr uint32_t Seed = 20261215;

// The device pixels that show board pixel `b` at `ratio`: Qt fills a board pixel from the
// device pixel after its left edge, halves rounding up.
int FirstDevicePixel(int b, qreal ratio) { return static_cast<int>(std::floor(b * ratio + 0.5)); }
int LastDevicePixel(int b, qreal ratio) { return FirstDevicePixel(b + 1, ratio) - 1; }

}  // namespace

// The references below are painted outside the window after Start: generation leaves the
// table as Start left it, and the first large digits a program draws can differ from later
// ones by a few pixels.
class BoardOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        form = MakeGameWindow(sound, shell, Seed);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    qreal Ratio() const { return form->Image1->devicePixelRatioF(); }
    const QImage& Bitmap() const { return form->Image1->Canvas().Image(); }

    // A press and release on the device pixel (x, y) of the board, as the desktop reports
    // it: at that pixel's top-left corner, in logical pixels.
    void ClickDevicePixel(int x, int y) {
        const QPointF at = QPointF(form->Image1->mapTo(form.get(), QPoint(0, 0))) +
                           QPointF(x / Ratio(), y / Ratio());
        QWindow* window = form->windowHandle();
        const QPointF global = window->mapToGlobal(at);
        qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, ++timestamp);
        qt_handleMouseEvent(window, at, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            ++timestamp);
        timestamp += 1000;  // never a double click
    }

    // Plays the figures numbered `from` to `to`, each clicked on a device pixel at the rim
    // of the figure as `figures` shows it: the outermost device pixel of the last board
    // pixel the click test counts as inside, walking right, down, left or up from a point
    // inside (a different way for each number), where the figure's colour shows there.
    // Right and down, that device pixel is half a board pixel or more past the board
    // pixel's left or top edge.
    void PlayOnRims(int from, int to, const QImage& figures) {
        const qreal ratio = Ratio();
        for (int number = from; number <= to; ++number) {
            int index = WallCount;
            while (form->game.FigureTable[index].Number != number) ++index;
            const TPoint start = ClickPointOf(form->game, index);
            const QRgb colour =
                figures.pixel(FirstDevicePixel(start.x, ratio), FirstDevicePixel(start.y, ratio));
            const QPoint steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            bool clicked = false;
            for (int turn = 0; turn < 4 && !clicked; ++turn) {
                const QPoint step = steps[(number + turn) % 4];
                QPoint rim(start.x, start.y);
                const auto inFigure = [&](QPoint p) {
                    return p.x() >= 0 && p.y() >= 0 && p.x() < BoardWidth && p.y() < BoardHeight &&
                           form->game.FigureAt({p.x(), p.y()}) == index;
                };
                while (inFigure(rim + step)) rim += step;
                const QPoint device(step.x() > 0 ? LastDevicePixel(rim.x(), ratio)
                                                 : FirstDevicePixel(rim.x(), ratio),
                                    step.y() > 0 ? LastDevicePixel(rim.y(), ratio)
                                                 : FirstDevicePixel(rim.y(), ratio));
                if (figures.pixel(device) != colour) continue;  // the rim is drawn a hair inside
                const size_t before = sound.played.size();
                ClickDevicePixel(device.x(), device.y());
                ASSERT_EQ(sound.played.size(), before + 1)
                    << number << ": board pixel " << rim.x() << "," << rim.y() << ", device pixel "
                    << device.x() << "," << device.y() << " at " << ratio;
                ASSERT_EQ(sound.played.back(), "snd_ok")
                    << number << ": board pixel " << rim.x() << "," << rim.y() << ", device pixel "
                    << device.x() << "," << device.y() << " at " << ratio;
                clicked = true;
            }
            ASSERT_TRUE(clicked) << number << ": no rim pixel shows the figure at " << ratio;
        }
    }

    SoundLog sound;
    ShellLog shell;
    std::unique_ptr<TForm1> form;
    int timestamp = 0;
};

TEST_F(BoardOnScreen, BoardIsPaintedAtTheScreensRatioAndShownOneToOne) {
    const qreal ratio = Ratio();
    form->N2->trigger();
    const PaintedBoard reference(Seed, ratio);
    EXPECT_EQ(form->Image1->size(), QSize(BoardWidth, BoardHeight)) << "board pixels";
    EXPECT_EQ(form->Image1->Canvas().Ratio(), ratio);
    EXPECT_EQ(Bitmap().size(), QSize(BoardWidth, BoardHeight) * ratio);
    EXPECT_EQ(Bitmap(), reference.images.Image1.Image());
    // What the control shows, device pixel for device pixel.
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), Bitmap().size());
    EXPECT_EQ(shown, Bitmap());
}

// What the window shows of the board, read from its pixels, at each paint of `watched`
// during Start.
class ShownWhilePainted : public QObject {
  public:
    ShownWhilePainted(TForm1& form, QWidget& watched) : form(form), watched(watched) {
        watched.installEventFilter(this);
    }
    ~ShownWhilePainted() override { watched.removeEventFilter(this); }

    // The board's device pixels as the window shows them now: its backing store, the
    // image Qt hands to the screen (Qt's offscreen screen grabs a window of a finer ratio
    // cut to its size in logical pixels).
    QImage Board() const {
        QPaintDevice* device = form.backingStore()->paintDevice();
        if (device->devType() != QInternal::Image) return {};
        const qreal ratio = form.Image1->devicePixelRatioF();
        const QPoint at = form.Image1->mapTo(&form, QPoint(0, 0));
        const QRect board(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)),
                          form.Image1->Canvas().Image().size());
        return static_cast<QImage*>(device)->copy(board).convertToFormat(QImage::Format_RGB32);
    }

    std::vector<QImage> shown;    // the board on the screen at each paint
    std::vector<QImage> bitmaps;  // the board's bitmap at the same moments

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            shown.push_back(Board());
            bitmaps.push_back(form.Image1->Canvas().Image().copy());
        }
        return false;
    }

  private:
    TForm1& form;
    QWidget& watched;
};

TEST_F(BoardOnScreen, EveryFigureIsOnTheScreenWhenTheCountdownFalls) {
    // Two boards: the second Start's first figure must also wipe the first board away.
    for (uint32_t seed : {Seed, Seed + 1}) {
        form->Clock = [seed] { return seed; };
        ShownWhilePainted countdown(*form, *form->Label2);
        form->N2Click();
        // The countdown is drawn right after each figure is placed and painted.
        ASSERT_GE(countdown.shown.size(), 100u);
        for (size_t i = 0; i < countdown.shown.size(); ++i) {
            ASSERT_EQ(countdown.shown[i].size(), countdown.bitmaps[i].size());
            ASSERT_EQ(countdown.shown[i], countdown.bitmaps[i])
                << "seed " << seed << ", countdown paint " << i + 1 << " at " << Ratio();
        }
        EXPECT_EQ(countdown.Board(), Bitmap()) << "the full board with its numbers";
    }
}

TEST_F(BoardOnScreen, WholeGameClickedOnTheRimsOfTheFiguresAsSeen) {
    form->N2->trigger();
    const PaintedBoard reference(Seed, Ratio());
    PlayOnRims(1, 100, reference.beforeComposing);
    EXPECT_EQ(sound.played, std::vector<std::string>(100, "snd_ok"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("おめでとう！！！！！"));
}

// Needs a desktop of two screens of different ratios (ctest gives it one).
TEST_F(BoardOnScreen, MovingToAScreenOfAnotherRatioPaintsTheSameBoardAgain) {
    QScreen* home = form->screen();
    QScreen* other = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() != home->devicePixelRatio()) other = screen;
    if (!other) GTEST_SKIP() << "one ratio on this desktop";
    // Wholly on its screen, as a window manager places it (Qt 6.8's offscreen platform
    // leaves a window first shown on a desktop of mixed scales at a default size).
    form->move(home->geometry().topLeft() + QPoint(20, 20));
    form->resize(form->minimumSize());
    QTest::qWait(50);

    form->N2->trigger();
    const PaintedBoard homeBoard(Seed, home->devicePixelRatio());
    const PaintedBoard otherBoard(Seed, other->devicePixelRatio());
    PlayOnRims(1, 30, homeBoard.beforeComposing);
    const QString status = form->Label2->text();

    // The desktop moves the window, and Qt finds it on the other screen by its place; the
    // board follows when Qt tells it of the new ratio. The player clicks once the window
    // stands there: on the other screen, its board at that screen's ratio, and what the
    // move left queued handled.
    const auto moveTo = [&](QScreen* screen) {
        form->move(screen->geometry().topLeft() + QPoint(20, 20));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return form->Image1->Canvas().Ratio() == screen->devicePixelRatio() &&
                   form->windowHandle()->screen() == screen;
        })) << screen->name().toStdString();
        QTest::qWait(50);
    };
    moveTo(other);
    EXPECT_EQ(Bitmap(), otherBoard.images.Image1.Image()) << "the same board, finer or coarser";
    EXPECT_EQ(form->Label2->text(), status) << "the game goes on";
    PlayOnRims(31, 60, otherBoard.beforeComposing);

    moveTo(home);
    EXPECT_EQ(Bitmap(), homeBoard.images.Image1.Image());
    PlayOnRims(61, 100, homeBoard.beforeComposing);
    EXPECT_EQ(sound.played, std::vector<std::string>(100, "snd_ok"));
}
