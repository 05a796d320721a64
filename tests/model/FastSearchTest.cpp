// SPDX-License-Identifier: MIT
// The generator looks for overlaps through tables and a grid instead of a plain scan; the
// tables it produces must not change by a single word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "CaseSample.h"
#include "ModelFixture.h"
#include "ReferenceModel.h"

namespace {

std::string Words(const TFigure& f) {
    std::ostringstream out;
    out << f.Number << ' ' << f.Radius << ' ' << f.Sides << ' ' << f.CenterX << ' ' << f.CenterY;
    for (const TPoint& p : f.Outline) out << ' ' << p.x << ' ' << p.y;
    return out.str();
}

// Board tables of consecutive seeds from the model and from the plain reference: all
// 21 words of all 104 entries, unused outline points included, and the first colour. One
// game makes them all, as the window's makes all its boards: nothing of one board may
// leak into the next.
void ExpectSameBoards(uint32_t firstSeed, int count) {
    auto plain = std::make_unique<reference::Board>();
    auto game = std::make_unique<Game>();
    for (uint32_t seed = firstSeed; seed < firstSeed + static_cast<uint32_t>(count); ++seed) {
        int firstWhite = -1;
        BoardHooks hooks;
        hooks.placed = [&](const TFigure&, int white) {
            if (firstWhite < 0) firstWhite = white;
        };
        game->GenerateBoard(hooks, seed);
        reference::GenerateBoard(seed, *plain);
        ASSERT_EQ(game->FigureCount, plain->count) << "seed " << seed;
        ASSERT_EQ(firstWhite, plain->firstWhite) << "seed " << seed;
        for (int i = 0; i < game->FigureCount; ++i)
            ASSERT_EQ(Words(game->FigureTable[i]), Words(plain->table[i]))
                << "seed " << seed << ", entry " << i;
        ASSERT_EQ(std::memcmp(game->FigureTable, plain->table, sizeof(TFigure) * game->FigureCount),
                  0);
    }
}

}  // namespace

// Two blocks far apart in the seed range: small seeds and seeds from the calendar clock.
TEST(FastSearchTest, BoardsEqualThePlainScanFromSeedOne) { ExpectSameBoards(1, SampledCount(150)); }
TEST(FastSearchTest, BoardsEqualThePlainScanForClockSeeds) {
    ExpectSameBoards(1765000000, SampledCount(150));
}

// Offsets looked up per rotation and radius stand in for sines, products and sums in 80
// bits, which an outline built without the tables forms itself: every rotation of every kind
// at every radius a board uses, at centres where truncation goes toward zero from both sides,
// and a few beyond the tables.
TEST(OutlineTables, MatchExtendedArithmetic) {
    struct Size {
        int radius;
        std::vector<TPoint> centres;
    };
    std::vector<Size> sizes;
    for (int r = 0; r <= 100; ++r)
        sizes.push_back({r, {{0, 0}, {1, 2}, {r / 2, r / 3}, {r, r}, {479, 419}}});
    sizes.push_back({101, {{240, 210}}});
    sizes.push_back({250, {{0, 0}}});
    sizes.push_back({30, {{-950, 2000}, {901, -901}}});
    // Each slice is made by the first outline that needs it, at centre (0, 0), and serves the
    // rest.
    const OutlineTablesPtr tables = MakeOutlineTables();
    CaseSample sample;
    for (int sides = 4; sides <= 6; ++sides) {
        for (const Size& s : sizes) {
            for (const TPoint& c : s.centres) {
                for (int degrees = 0; degrees < 360; ++degrees) {
                    if (!sample.Takes()) continue;
                    TFigure tabled{}, extended{}, plain{};
                    for (TFigure* f : {&tabled, &extended, &plain}) {
                        f->Sides = sides;
                        f->Radius = s.radius;
                        f->CenterX = c.x;
                        f->CenterY = c.y;
                    }
                    BuildOutlineRotated(tabled, degrees, *tables);
                    BuildOutlineRotated(extended, degrees);
                    reference::BuildOutlineRotated(plain, degrees);
                    ASSERT_EQ(Words(tabled), Words(plain))
                        << sides << " sides, radius " << s.radius << ", rotation " << degrees;
                    ASSERT_EQ(Words(extended), Words(plain))
                        << sides << " sides, radius " << s.radius << ", rotation " << degrees;
                }
            }
        }
    }
}

namespace {

// A hand-made table in a fresh game, then one PlaceFigure by the model and by the plain
// reference.
void ExpectSamePlacement(const char* what, const std::vector<TFigure>& table, uint32_t seed,
                         int radius) {
    auto plain = std::make_unique<reference::Board>();
    std::copy(table.begin(), table.end(), plain->table);
    plain->count = static_cast<int>(table.size());
    auto game = std::make_unique<Game>();
    SetTable(*game, table);

    int fastRadius = radius, plainRadius = radius, white = 0;
    game->Random.SeedRandom(seed);
    game->PlaceFigure(7, fastRadius, white);
    reference::PlaceFigure(*plain, seed, 7, plainRadius);
    ASSERT_EQ(game->FigureCount, plain->count) << what;
    EXPECT_EQ(fastRadius, plainRadius) << what << ", seed " << seed << ", radius " << radius;
    EXPECT_EQ(Words(game->FigureTable[game->FigureCount - 1]),
              Words(plain->table[plain->count - 1]))
        << what << ", seed " << seed << ", radius " << radius;
}

}  // namespace

// PlaceFigure works on whatever table it finds, not only on boards it filled itself:
// figures of every size, collapsed polygons that reach everywhere, no walls at all,
// figures far off the board.
TEST(FastSearchTest, PlacementOnHandMadeTablesEqualsThePlainScan) {
    const std::vector<TFigure> tables[] = {
        WithWalls({Circle(240, 210, 150), Box(0, 0, 120), Polygon(6, 400, 350, 70, 17)}),
        WithWalls({Polygon(4, 100, 100, 1, 0), Polygon(5, 300, 200, 2, 90),
                   Polygon(6, 50, 380, 3, 45), Polygon(4, 420, 60, 0, 0), Circle(200, 300, 0)}),
        {Circle(100, 100, 60), Rect(200, 0, 30, 420), Polygon(5, 380, 300, 90, 200)},
        WithWalls(
            {Circle(5000, -3000, 4000), Polygon(4, 240, 210, 2000, 10), Rect(-100, -100, 90, 90)}),
    };
    const char* what[] = {"large figures", "collapsed polygons", "no walls", "figures far off"};
    for (size_t t = 0; t < std::size(tables); ++t)
        for (uint32_t seed : {1u, 77u})
            for (int radius : {30, 9, 4, 1}) ExpectSamePlacement(what[t], tables[t], seed, radius);
}

// A full board leaves only small gaps: radii shrink to where polygons no longer keep their
// shape and the search has to ask every entry.
TEST_F(GameTest, PlacementOnFullBoardsEqualsThePlainScan) {
    for (uint32_t seed : {5u, 6u}) {
        game.GenerateBoard({}, seed);
        const std::vector<TFigure> board(game.FigureTable, game.FigureTable + game.FigureCount);
        for (int radius : {9, 6, 3}) ExpectSamePlacement("full board", board, seed, radius);
    }
}
