// SPDX-License-Identifier: MIT
// The search index may only make answers sooner: whatever the table, its answer to "does
// any entry overlap this candidate?" is the plain scan's, and a centre it calls a sure loss
// is one where a candidate does overlap something. Checked on indexes made both ways a
// search makes them: surveyed from a table as it stands, and grown entry by entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaseSample.h"
#include "ModelFixture.h"
#include "Overlap.h"
#include "SearchIndex.h"

namespace {

bool PlainOverlaps(const Game& game, const TFigure& candidate) {
    for (int i = 0; i < game.FigureCount; ++i)
        if (FiguresOverlap(candidate, game.FigureTable[i])) return true;
    return false;
}

TFigure Candidate(int sides, TPoint centre, int radius, RandomSource& random) {
    TFigure f{};
    f.Sides = sides;
    f.Radius = radius;
    f.CenterX = centre.x;
    f.CenterY = centre.y;
    BuildOutline(f, random);
    return f;
}

// Candidates as generation draws them, at radii from the first figure's down to the
// smallest, most of them small as late in a board: the index must agree with the plain
// scan whichever entry it is told to ask first.
void ExpectPlainAnswers(const SearchIndex& index, const Game& game, const std::string& what) {
    RandomSource random;
    random.SeedRandom(99);
    const int candidates = SampledCount(20000);
    for (int n = 0; n < candidates; ++n) {
        const int kind = random.RandomBelow(4) + 3;
        const int radius = n % 4 == 0 ? 1 + random.RandomBelow(StartingRadius) : 1 + n % 12;
        const TPoint centre{random.RandomBelow(BoardWidth), random.RandomBelow(BoardHeight)};
        const TFigure c = Candidate(kind == 3 ? 0 : kind, centre, radius, random);
        const bool plain = PlainOverlaps(game, c);
        const auto where = [&] {
            return what + ": " + std::to_string(c.Sides) + " sides, radius " +
                   std::to_string(radius) + " at (" + std::to_string(centre.x) + ", " +
                   std::to_string(centre.y) + ")";
        };
        ASSERT_EQ(index.OverlapsTable(c, index.AskFirst(centre)), plain) << where();
        ASSERT_EQ(index.OverlapsTable(c, 0), plain) << where() << ", entry 0 first";
        ASSERT_EQ(index.OverlapsTable(c, game.FigureCount - 1), plain)
            << where() << ", the newest entry first";
        if (index.LosesForCertain(c)) {
            ASSERT_TRUE(plain) << where() << ": a sure loss";
        }
    }
}

// Every centre of the board the index calls a sure loss, for the smallest candidates of
// each kind (polygons of the smallest radius that keeps their shape, at some rotation).
void ExpectSureLossesOverlap(const SearchIndex& index, const Game& game, const std::string& what,
                             bool expectSome) {
    RandomSource random;
    random.SeedRandom(7);
    int sureLosses = 0;
    CaseSample sample;
    for (int sides : {0, 4, 5, 6}) {
        const int radius = sides == 0 ? SmallestRadius : SmallestConvexRadius;
        for (int y = 0; y < BoardHeight; ++y)
            for (int x = 0; x < BoardWidth; ++x) {
                if (!sample.Takes()) continue;
                TFigure c{};
                c.Sides = sides;
                c.CenterX = x;
                c.CenterY = y;
                if (!index.LosesForCertain(c)) continue;
                ++sureLosses;
                c = Candidate(sides, {x, y}, radius, random);
                // The figure under the centre settles most at once; the scan settles the rest.
                const int under = game.FigureAt({x, y});
                const bool overlaps =
                    (under != NoFigure && FiguresOverlap(c, game.FigureTable[under])) ||
                    PlainOverlaps(game, c);
                ASSERT_TRUE(overlaps)
                    << what << ": " << sides << " sides at (" << x << ", " << y << ")";
            }
    }
    // Figures on the board leave sure losses, or the check above proved nothing.
    if (expectSome) {
        EXPECT_GT(sureLosses, 0) << what;
    }
}

struct Table {
    std::string what;
    std::vector<TFigure> entries;
    bool figuresOnBoard = true;
};

std::vector<TFigure> BoardOfSeed(uint32_t seed, int figures) {
    auto game = std::make_unique<Game>();
    game->GenerateBoard({}, seed);
    return {game->FigureTable, game->FigureTable + WallCount + figures};
}

// More entries than hints can name: small circles in rows, the later ones unhinted.
std::vector<TFigure> ManySmallCircles() {
    std::vector<TFigure> figures;
    for (int i = 0; i < 300; ++i)
        figures.push_back(Circle(8 + (i % 30) * 16, 8 + (i / 30) * 40, 5));
    return WithWalls(figures);
}

std::vector<Table> Tables() {
    return {
        {"walls only", WithWalls({}), false},
        {"seed 1 after 10 figures", BoardOfSeed(1, 10)},
        {"seed 2, the whole board", BoardOfSeed(2, FiguresPerBoard)},
        {"large figures",
         WithWalls({Circle(240, 210, 150), Box(0, 0, 120), Polygon(6, 400, 350, 70, 17)})},
        {"collapsed polygons",
         WithWalls({Polygon(4, 100, 100, 1, 0), Polygon(5, 300, 200, 2, 90),
                    Polygon(6, 50, 380, 3, 45), Polygon(4, 420, 60, 0, 0), Circle(200, 300, 0)})},
        {"no walls", {Circle(100, 100, 60), Rect(200, 0, 30, 420), Polygon(5, 380, 300, 90, 200)}},
        {"figures far off", WithWalls({Circle(5000, -3000, 4000), Polygon(4, 240, 210, 2000, 10),
                                       Rect(-100, -100, 90, 90)})},
        {"300 small circles", ManySmallCircles()},
    };
}

}  // namespace

TEST(SearchIndex, SurveyedFromATableAnswersAsThePlainScan) {
    for (const Table& t : Tables()) {
        auto game = std::make_unique<Game>();
        SetTable(*game, t.entries);
        const auto index = std::make_unique<SearchIndex>(*game);
        ExpectPlainAnswers(*index, *game, t.what);
        ExpectSureLossesOverlap(*index, *game, t.what, t.figuresOnBoard);
    }
}

// As generation keeps it: made over an empty table, told of each entry as it is stored.
TEST(SearchIndex, GrownEntryByEntryAnswersAsThePlainScan) {
    for (const Table& t : Tables()) {
        auto game = std::make_unique<Game>();
        const auto index = std::make_unique<SearchIndex>(*game);
        for (const TFigure& f : t.entries) {
            game->FigureTable[game->FigureCount] = f;
            index->AddEntry(game->FigureCount++);
        }
        ExpectPlainAnswers(*index, *game, t.what);
        ExpectSureLossesOverlap(*index, *game, t.what, t.figuresOnBoard);
    }
}
