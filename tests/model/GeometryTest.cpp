// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "ModelFixture.h"

namespace {
std::vector<TPoint> OutlineOf(const TFigure& f) {
    return std::vector<TPoint>(f.Outline, f.Outline + f.Sides + 1);
}
}  // namespace

TEST(BuildOutline, UnrotatedSquareKeepsTheExtendedPrecisionPixel) {
    // sin(90 deg) in float falls ~1e-15 short of 1: 240 + 26 * that is 265.999..., which
    // truncates to 265. Double arithmetic rounds it to 266.
    const TFigure f = Polygon(4, 240, 200, 26, 0);
    const std::vector<TPoint> expected = {
        {240, 174}, {265, 200}, {239, 225}, {214, 199}, {240, 174}};
    EXPECT_EQ(OutlineOf(f), expected);
}

// At radius 1 a vertex next to a right angle lies 1e-15 or less inside a pixel: 240 plus a
// sine of 0.999999999999999 stays 240, where a sum in double gives 241. The tables leave
// these rotations to the extended arithmetic, so both ways must give these vertices.
TEST(BuildOutline, RadiusOneNextToARightAngleKeepsTheExtendedPrecisionPixel) {
    struct Case {
        int sides, degrees;
        std::vector<TPoint> outline;
    };
    const Case cases[] = {
        {4, 0, {{240, 239}, {240, 240}, {239, 240}, {239, 239}}},
        {4, 90, {{240, 240}, {239, 240}, {239, 239}, {240, 239}}},
        {6, 30, {{240, 239}, {240, 240}, {240, 240}, {239, 240}, {239, 239}, {239, 239}}},
        {6, 90, {{240, 240}, {240, 240}, {239, 240}, {239, 239}, {239, 239}, {240, 239}}},
    };
    const OutlineTablesPtr tables = MakeOutlineTables();
    for (const Case& c : cases) {
        std::vector<TPoint> expected = c.outline;
        expected.push_back(expected.front());
        TFigure f = Polygon(c.sides, 240, 240, 1, c.degrees);
        EXPECT_EQ(OutlineOf(f), expected) << c.sides << " sides, rotation " << c.degrees;
        BuildOutlineRotated(f, c.degrees, *tables);
        EXPECT_EQ(OutlineOf(f), expected)
            << c.sides << " sides, rotation " << c.degrees << ", tabled";
    }
}

TEST(BuildOutline, RotationZeroStartsStraightAboveTheCentre) {
    for (int sides : {4, 5, 6}) {
        const TFigure f = Polygon(sides, 100, 100, 29, 0);
        EXPECT_EQ(f.Outline[0], (TPoint{100, 71}));
        EXPECT_EQ(f.Outline[sides], f.Outline[0]);
    }
}

TEST(BuildOutline, FirstCandidateAfterSeedOne) {
    RandomSource random;
    random.SeedRandom(1);
    random.Random15();                        // first colour
    EXPECT_EQ(random.RandomBelow(100), 0);    // the number 1
    EXPECT_EQ(random.RandomBelow(4) + 3, 4);  // a square
    TFigure f{};
    f.Radius = 100;
    f.Sides = 4;
    f.CenterX = random.RandomBelow(480);
    f.CenterY = random.RandomBelow(420);
    EXPECT_EQ(CenterOf(f), (TPoint{15, 149}));
    const uint32_t before = random.RandomState();
    BuildOutline(f, random);
    EXPECT_NE(random.RandomState(), before);  // the rotation draw (78 degrees)
    const std::vector<TPoint> expected = {{112, 128}, {35, 246}, {-82, 169}, {-5, 51}, {112, 128}};
    EXPECT_EQ(OutlineOf(f), expected);
    EXPECT_EQ(OutlineOf(Polygon(4, 15, 149, 100, 78)), expected);
}

TEST(BuildOutline, CircleKeepsItsCentreAndDrawsNothing) {
    RandomSource random;
    random.SeedRandom(7);
    TFigure f{};
    f.Radius = 10;
    f.CenterX = 33;
    f.CenterY = 44;
    BuildOutline(f, random);
    EXPECT_EQ(f.Outline[0], (TPoint{33, 44}));
    EXPECT_EQ(random.RandomState(), 7u);
}

TEST(BuildOutline, NegativeCoordinatesTruncateTowardZero) {
    // A vertex that would fall at -0.5 lands on 0, not -1: rotation 0 at x = 0 puts the
    // left vertex of a square at x = -29 + a hair, truncated up to -28.
    const TFigure f = Polygon(4, 0, 100, 29, 0);
    EXPECT_EQ(f.Outline[3].x, -28);
}

TEST(PointInFigure, CircleIsStrictlyInsideItsTruncatedRadius) {
    const TFigure c = Circle(100, 100, 10);
    struct Case {
        int dx, dy;
        bool inside;
    };
    for (const Case& k : {Case{7, 7, true}, Case{6, 8, false}, Case{1, 10, false}, Case{0, 9, true},
                          Case{0, 0, true}, Case{-9, 0, true}, Case{-10, 0, false}})
        EXPECT_EQ(PointInFigure(c, {100 + k.dx, 100 + k.dy}), k.inside) << k.dx << "," << k.dy;
}

TEST(PointInFigure, PolygonEdgesAndVerticesCountAsInside) {
    const TFigure sq = Polygon(4, 240, 200, 26, 0);  // (240,174) (265,200) (239,225) (214,199)
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(PointInFigure(sq, sq.Outline[k]));
    EXPECT_TRUE(PointInFigure(sq, {240, 200}));
    EXPECT_FALSE(PointInFigure(sq, {266, 200}));
    EXPECT_FALSE(PointInFigure(sq, {240, 173}));

    const TFigure box = Box(0, 0, 10);
    for (TPoint p : {TPoint{5, 0}, TPoint{10, 5}, TPoint{5, 10}, TPoint{0, 5}, TPoint{10, 10}})
        EXPECT_TRUE(PointInFigure(box, p)) << p.x << "," << p.y;
    for (TPoint p : {TPoint{5, -1}, TPoint{11, 5}, TPoint{5, 11}, TPoint{-1, 5}})
        EXPECT_FALSE(PointInFigure(box, p)) << p.x << "," << p.y;
}

TEST(OnInnerSide, EqualityCountsAsInner) {
    EXPECT_TRUE(OnInnerSide({0, 0}, {10, 0}, {5, 0}));   // on the line
    EXPECT_TRUE(OnInnerSide({0, 0}, {10, 0}, {50, 0}));  // on the line beyond the edge
    EXPECT_TRUE(OnInnerSide({0, 0}, {10, 0}, {5, 3}));   // below a rightward edge: clockwise inside
    EXPECT_FALSE(OnInnerSide({0, 0}, {10, 0}, {5, -3}));
    EXPECT_TRUE(OnInnerSide({3, 3}, {3, 3}, {100, -7}));  // a zero-length edge holds everything
}

using FigureAtTest = GameTest;

TEST_F(FigureAtTest, EmptyTableFindsNothing) { EXPECT_EQ(game.FigureAt({10, 10}), NoFigure); }

TEST_F(FigureAtTest, LowerIndexWinsWhereFiguresShareAPixel) {
    SetTable(game, WithWalls({Box(10, 10, 10), Box(20, 10, 10)}));  // sharing the column x = 20
    EXPECT_EQ(game.FigureAt({15, 15}), 4);
    EXPECT_EQ(game.FigureAt({25, 15}), 5);
    EXPECT_EQ(game.FigureAt({20, 15}), 4);
    EXPECT_EQ(game.FigureAt({300, 300}), NoFigure);
}

// Figures built by a static initialiser, as test tables are, have no game and so no
// outline tables: they must get the same pixels as figures built later, with tables or
// without.
namespace {
struct Shape {
    int sides, cx, cy, radius, degrees;
};
// The last near the top left corner, where vertices fall below zero and truncate up.
constexpr Shape shapes[] = {{4, 15, 149, 100, 78}, {5, 240, 210, 37, 123}, {6, 3, 2, 29, 359}};
TFigure Build(const Shape& s) { return Polygon(s.sides, s.cx, s.cy, s.radius, s.degrees); }
const TFigure builtBeforeMain[] = {Build(shapes[0]), Build(shapes[1]), Build(shapes[2])};
}  // namespace

TEST(BuildOutline, FiguresBuiltBeforeMainMatchLaterOnes) {
    const OutlineTablesPtr tables = MakeOutlineTables();
    for (size_t i = 0; i < std::size(shapes); ++i) {
        const TFigure later = Build(shapes[i]);
        TFigure tabled = later;
        BuildOutlineRotated(tabled, shapes[i].degrees, *tables);
        EXPECT_EQ(OutlineOf(builtBeforeMain[i]), OutlineOf(later)) << i;
        EXPECT_EQ(OutlineOf(builtBeforeMain[i]), OutlineOf(tabled)) << i;
    }
}
