// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "Generate.h"
#include "ModelFixture.h"

namespace {
constexpr uint32_t Seed = 20261215;
}

class PlayTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        GenerateBoard({}, Seed);
        BeginPlay();
        for (int i = 4; i < FigureCount; ++i) indexOf[FigureTable[i].Number] = i;
    }
    // A click on the figure carrying `number`.
    ClickOutcome Click(int number, MouseButton button = MouseButton::Left) {
        const TPoint p = ClickPointOf(indexOf[number]);
        return ResolveClick(button, p.x, p.y);
    }
    int indexOf[101] = {};
};

TEST_F(PlayTest, BeginPlayResetsTheGame) {
    NextNumber = 57;
    LastHitIndex = 12;
    ElapsedSeconds = 99;
    BeginPlay();
    EXPECT_EQ(NextNumber, 1);
    EXPECT_EQ(LastHitIndex, -1);
    EXPECT_EQ(ElapsedSeconds, 0);
}

TEST_F(PlayTest, WholeGameInOrderCompletesOnOneHundred) {
    for (int n = 1; n < 100; ++n) ASSERT_EQ(Click(n), ClickOutcome::Correct) << n;
    EXPECT_EQ(StatusText(), "100番をクリック！");
    EXPECT_EQ(Click(100), ClickOutcome::Completed);
    EXPECT_EQ(NextNumber, 101);
    EXPECT_EQ(StatusText(), "おめでとう！！！！！");
    // Once complete, nothing counts any more.
    EXPECT_EQ(Click(5), ClickOutcome::Ignored);
    EXPECT_EQ(NextNumber, 101);
}

TEST_F(PlayTest, WrongClickFallsBackByThreeNeverBelowOne) {
    struct Case { int correctFirst; int wrongOn; int expectedNext; };
    const Case cases[] = {
        {0, 50, 1}, {1, 50, 1}, {2, 50, 1},  // target 1, 2 or 3: back to 1
        {3, 50, 1},                          // target 4 -> 1
        {10, 50, 8},                         // target 11 -> 8: 8, 9, 10 again
        {5, 3, 3},                           // an earlier, no longer last, hit is wrong
    };
    for (const Case& c : cases) {
        BeginPlay();
        for (int n = 1; n <= c.correctFirst; ++n) ASSERT_EQ(Click(n), ClickOutcome::Correct);
        EXPECT_EQ(Click(c.wrongOn), ClickOutcome::Wrong) << c.correctFirst;
        EXPECT_EQ(NextNumber, c.expectedNext) << c.correctFirst;
        EXPECT_EQ(LastHitIndex, -1);
        EXPECT_EQ(StatusText(), std::to_string(c.expectedNext) + "番をクリック！");
    }
}

TEST_F(PlayTest, RepeatedClicks) {
    // The same wrong figure twice: both count.
    for (int n = 1; n <= 10; ++n) Click(n);
    EXPECT_EQ(Click(60), ClickOutcome::Wrong);
    EXPECT_EQ(Click(60), ClickOutcome::Wrong);
    EXPECT_EQ(NextNumber, 5);
    // The same correct figure twice (a double click): the second press is no mistake.
    EXPECT_EQ(Click(5), ClickOutcome::Correct);
    EXPECT_EQ(Click(5), ClickOutcome::Ignored);
    EXPECT_EQ(NextNumber, 6);
    EXPECT_EQ(LastHitIndex, indexOf[5]);
}

TEST_F(PlayTest, ClicksThatChangeNothing) {
    EXPECT_EQ(Click(1, MouseButton::Right), ClickOutcome::Ignored);
    EXPECT_EQ(Click(1, MouseButton::Middle), ClickOutcome::Ignored);
    // The gray field between figures.
    TPoint gray{-1, -1};
    for (int y = 0; y < BoardHeight && gray.x < 0; ++y)
        for (int x = 0; x < BoardWidth; ++x)
            if (FigureAt({x, y}) == NoFigure) {
                gray = {x, y};
                break;
            }
    ASSERT_GE(gray.x, 0);
    EXPECT_EQ(ResolveClick(MouseButton::Left, gray.x, gray.y), ClickOutcome::Ignored);
    // Off the board, where only the walls are.
    for (TPoint p : {TPoint{-1, 5}, TPoint{5, -1}, TPoint{480, 5}, TPoint{5, 420}, TPoint{-5000, 70000}})
        EXPECT_EQ(ResolveClick(MouseButton::Left, p.x, p.y), ClickOutcome::Ignored);
    EXPECT_EQ(NextNumber, 1);
    EXPECT_EQ(LastHitIndex, -1);
}

TEST_F(PlayTest, NothingCountsBeforeTheFirstStart) {
    FigureCount = 0;
    NextNumber = 0;
    for (int x = 0; x < BoardWidth; x += 7)
        EXPECT_EQ(ResolveClick(MouseButton::Left, x, x % BoardHeight), ClickOutcome::Ignored);
    EXPECT_EQ(NextNumber, 0);
}

TEST_F(PlayTest, TicksCountSeconds) {
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(Tick(), 2);
    EXPECT_EQ(ElapsedText(), "2秒 経過");
    EXPECT_EQ(CountdownText(99), "開始まで あと99  ");
    EXPECT_EQ(std::string(FirstTargetText), "1番をクリック！    ");
}
