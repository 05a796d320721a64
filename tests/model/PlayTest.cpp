// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ModelFixture.h"

namespace {
// Fixed so that every PlayTest case plays the same board. The tests find figures by number through
// indexOf, so they do not depend on table positions.
constexpr uint32_t Seed = 20261215;
}

class PlayTest : public GameTest {
  protected:
    void SetUp() override {
        game.GenerateBoard({}, Seed);
        game.BeginPlay();
        // The walls fill entries 0 to 3, so numbered figures start at 4. If entry 9 carries number
        // 17, indexOf[17] becomes 9.
        for (int i = 4; i < game.FigureCount; ++i) indexOf[game.FigureTable[i].Number] = i;
    }
    // A click on the figure carrying `number`.
    ClickOutcome Click(int number, MouseButton button = MouseButton::Left) {
        const TPoint p = ClickPointOf(game, indexOf[number]);
        return game.ResolveClick(button, p.x, p.y);
    }
    // Sized 101 so that the numbers 1 to 100 index it directly; slot 0 stays unused.
    int indexOf[101] = {};
};

// The three fields first get values that differ from the expected ones, so a reset that misses one
// of them is noticed.
TEST_F(PlayTest, BeginPlayResetsTheGame) {
    game.NextNumber = 57;
    game.LastHitIndex = 12;
    game.ElapsedSeconds = 99;
    game.BeginPlay();
    EXPECT_EQ(game.NextNumber, 1);
    EXPECT_EQ(game.LastHitIndex, -1);
    EXPECT_EQ(game.ElapsedSeconds, 0);
}

// ASSERT stops the loop at the first failure, since every later click would then aim at the wrong
// target.
TEST_F(PlayTest, WholeGameInOrderCompletesOnOneHundred) {
    for (int n = 1; n < 100; ++n) ASSERT_EQ(Click(n), ClickOutcome::Correct) << n;
    EXPECT_EQ(game.NextNumber, 100);
    EXPECT_EQ(Click(100), ClickOutcome::Completed);
    EXPECT_EQ(game.NextNumber, 101);
    // Once complete, nothing counts any more.
    EXPECT_EQ(Click(5), ClickOutcome::Ignored);
    EXPECT_EQ(game.NextNumber, 101);
}

TEST_F(PlayTest, WrongClickFallsBackByThreeNeverBelowOne) {
    struct Case {
        int correctFirst;
        int wrongOn;
        int expectedNext;
    };
    const Case cases[] = {
        {0, 50, 1},  {1, 50, 1}, {2, 50, 1},  // target 1, 2 or 3: back to 1
        {3, 50, 1},                           // target 4 -> 1
        {10, 50, 8},                          // target 11 -> 8: 8, 9, 10 again
        {5, 3, 3},                            // an earlier, no longer last, hit is wrong
    };
    for (const Case& c : cases) {
        game.BeginPlay();
        for (int n = 1; n <= c.correctFirst; ++n) ASSERT_EQ(Click(n), ClickOutcome::Correct);
        EXPECT_EQ(Click(c.wrongOn), ClickOutcome::Wrong) << c.correctFirst;
        EXPECT_EQ(game.NextNumber, c.expectedNext) << c.correctFirst;
        // A wrong click also forgets the last hit, so the figure hit before it is no longer
        // excused as a double click.
        EXPECT_EQ(game.LastHitIndex, -1);
    }
}

TEST_F(PlayTest, RepeatedClicks) {
    // The same wrong figure twice: both count.
    for (int n = 1; n <= 10; ++n) Click(n);
    EXPECT_EQ(Click(60), ClickOutcome::Wrong);
    EXPECT_EQ(Click(60), ClickOutcome::Wrong);
    // After ten correct clicks the target is 11; the two mistakes take it to 8 and then to 5.
    EXPECT_EQ(game.NextNumber, 5);
    // The same correct figure twice (a double click): the second press is no mistake.
    EXPECT_EQ(Click(5), ClickOutcome::Correct);
    EXPECT_EQ(Click(5), ClickOutcome::Ignored);
    EXPECT_EQ(game.NextNumber, 6);
    EXPECT_EQ(game.LastHitIndex, indexOf[5]);
}

TEST_F(PlayTest, ClicksThatChangeNothing) {
    // Figure 1 is the current target, so a left click here would have counted; only the button
    // makes the difference.
    EXPECT_EQ(Click(1, MouseButton::Right), ClickOutcome::Ignored);
    EXPECT_EQ(Click(1, MouseButton::Middle), ClickOutcome::Ignored);
    // The gray field between figures.
    TPoint gray{-1, -1};
    // The break leaves only the inner loop; the test on gray.x ends the outer one, which keeps the
    // first gray point in reading order.
    for (int y = 0; y < BoardHeight && gray.x < 0; ++y)
        for (int x = 0; x < BoardWidth; ++x)
            if (game.FigureAt({x, y}) == NoFigure) {
                gray = {x, y};
                break;
            }
    ASSERT_GE(gray.x, 0);
    EXPECT_EQ(game.ResolveClick(MouseButton::Left, gray.x, gray.y), ClickOutcome::Ignored);
    // Off the board, where only the walls are.
    for (TPoint p :
         {TPoint{-1, 5}, TPoint{5, -1}, TPoint{480, 5}, TPoint{5, 420}, TPoint{-5000, 70000}})
        EXPECT_EQ(game.ResolveClick(MouseButton::Left, p.x, p.y), ClickOutcome::Ignored);
    EXPECT_EQ(game.NextNumber, 1);
    EXPECT_EQ(game.LastHitIndex, -1);
}

// Uses GameTest directly, so PlayTest's SetUp with its BeginPlay does not run. The clicks follow a
// diagonal that wraps to y = 0 at x = 420.
TEST_F(GameTest, NothingCountsBeforeTheFirstStart) {
    for (int x = 0; x < BoardWidth; x += 7)
        EXPECT_EQ(game.ResolveClick(MouseButton::Left, x, x % BoardHeight), ClickOutcome::Ignored);
    EXPECT_EQ(game.NextNumber, 0);
}

TEST_F(PlayTest, TicksCountSecondsFromTheStart) {
    EXPECT_EQ(game.Tick(), 1);
    EXPECT_EQ(game.Tick(), 2);
    EXPECT_EQ(game.ElapsedSeconds, 2);
    game.BeginPlay();
    EXPECT_EQ(game.Tick(), 1);
}
