// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ModelFixture.h"

// One step from seed 1 gives state 22695477 * 1 + 1 = 22695478, and the draw is its bits from 16
// up: 22695478 / 65536 = 346. The five later draws continue from that state, so an extra draw or a
// reseed in between would break them.
TEST(RandomSource, FirstDrawsAfterSeedOne) {
    RandomSource random;
    random.SeedRandom(1);
    EXPECT_EQ(random.Random15(), 346);
    EXPECT_EQ(random.RandomState(), 22695478u);
    for (int expected : {130, 10982, 1090, 11656, 7117}) EXPECT_EQ(random.Random15(), expected);
}

TEST(RandomSource, SeedForNextDrawSteersTheGenerator) {
    RandomSource random;
    // Both ends of the 15-bit range, 0 and 32767, must be reachable, as other tests use this to
    // force a chosen first draw.
    for (int r : {0, 1, 8191, 32767}) {
        random.SeedRandom(SeedForNextDraw(r));
        EXPECT_EQ(random.Random15(), r);
    }
}

TEST(RandomSource, ScaledDrawSplitsTheRangeEvenly) {
    struct Case {
        int draw;
        uint32_t n;
        int expected;
    };
    // Results fit draw * n / 32768 rounded down: 8191 * 4 / 32768 is just under 1, so 0, while
    // 8192 gives exactly 1. The top draw 32767 still stays below n.
    const Case cases[] = {
        {0, 4, 0},         {8191, 4, 0},  {8192, 4, 1},  {16383, 4, 1},     {16384, 4, 2},
        {24575, 4, 2},     {24576, 4, 3}, {32767, 4, 3}, {32767, 480, 479}, {32767, 420, 419},
        {32767, 360, 359}, {0, 1, 0},     {32767, 1, 0},
    };
    RandomSource random;
    for (const Case& c : cases) {
        random.SeedRandom(SeedForNextDraw(c.draw));
        EXPECT_EQ(random.RandomBelow(c.n), c.expected) << "draw " << c.draw << " scaled to " << c.n;
    }
}

TEST(Arithmetic, TruncateRoundsTowardZero) {
    EXPECT_EQ(Truncate(2.9), 2);
    // Rounding down would give -1 here.
    EXPECT_EQ(Truncate(-0.5), 0);
    EXPECT_EQ(Truncate(-1.7), -1);
    // 266 less 2^-50, which 64 bits hold (a double rounds it to 266), on either side of zero.
    EXPECT_EQ(Truncate(Extended(266) - 0x1p-50), 265);
    EXPECT_EQ(Truncate(Extended(-266) + 0x1p-50), -265);
}

TEST(Arithmetic, DistanceIsTheIntegerSquareRoot) {
    // d < L exactly when dx*dx + dy*dy < L*L, across the sizes a board uses.
    for (int dx = -40; dx <= 40; ++dx)
        for (int dy = -40; dy <= 40; ++dy)
            for (int limit : {0, 1, 9, 10, 29, 41}) {
                const TPoint a{100, 100}, b{100 + dx, 100 + dy};
                // Dropping the fraction of the root cannot change a comparison with a whole limit:
                // (7, 7) has 98 < 100 but not < 81, and its distance 9 is below 10 but not below
                // 9. At limit 0 even coinciding points are not closer.
                ASSERT_EQ(Distance(a, b) < limit, dx * dx + dy * dy < limit * limit);
                ASSERT_EQ(CloserThan(a, b, limit), Distance(a, b) < limit);
            }
    EXPECT_EQ(Distance({0, 0}, {6, 20}), 20);  // 20.88
    EXPECT_EQ(Distance({0, 0}, {7, 7}), 9);    // 9.9
}

TEST_F(GameTest, WallsAreHalfPlanesJustOutsideTheBoard) {
    game.SetWalls();
    EXPECT_EQ(game.FigureCount, 4);
    struct Case {
        int wall;
        TPoint inside;
        TPoint outside;
    };
    // Inside means within the wall, hence off the board. The right and bottom walls start at 481
    // and 421, one pixel beyond the first off-board column 480 and row 420.
    const Case cases[] = {
        {0, {-1, 200}, {0, 200}},
        {1, {200, -1}, {200, 0}},
        {2, {481, 200}, {480, 200}},
        {3, {200, 421}, {200, 420}},
    };
    for (const Case& c : cases) {
        const TFigure& w = game.FigureTable[c.wall];
        EXPECT_EQ(w.Sides, 1);
        EXPECT_EQ(w.Number, 0);
        EXPECT_EQ(w.Radius, 0);
        EXPECT_TRUE(PointInFigure(w, c.inside)) << "wall " << c.wall;
        EXPECT_FALSE(PointInFigure(w, c.outside)) << "wall " << c.wall;
    }
    // No board pixel is inside a wall, so walls can never be clicked.
    for (TPoint p : {TPoint{0, 0}, TPoint{479, 0}, TPoint{0, 419}, TPoint{479, 419}})
        EXPECT_EQ(game.FigureAt(p), NoFigure);
}
