// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "BoardCheck.h"
#include "BoardDump.h"
#include "CaseSample.h"
#include "ModelFixture.h"
#include "Overlap.h"

namespace {

struct Recorded {
    int clears = 0;
    int dones = 0;
    std::vector<int> whites;
    std::vector<int> progress;
};

BoardHooks Recorder(Recorded& r) {
    BoardHooks h;
    h.clear = [&r] { ++r.clears; };
    h.placed = [&r](const TFigure&, int white) { r.whites.push_back(white); };
    h.progress = [&r](int remaining) { r.progress.push_back(remaining); };
    h.done = [&r] { ++r.dones; };
    return h;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

using GenerateTest = GameTest;

TEST_F(GenerateTest, WorkedStartAfterSeedOne) {
    Recorded r;
    game.GenerateBoard(Recorder(r), 1);
    EXPECT_EQ(r.whites.front(), 0);  // first draw 346 is even: the first figure is black
    const TFigure& first = game.FigureTable[4];
    EXPECT_EQ(first.Number, 1);
    EXPECT_EQ(first.Sides, 4);
    EXPECT_EQ(first.Radius, 100);
}

TEST_F(GenerateTest, HooksFollowTheBoard) {
    Recorded r;
    game.GenerateBoard(Recorder(r), 42);
    EXPECT_EQ(r.clears, 1);
    EXPECT_EQ(r.dones, 1);
    ASSERT_EQ(r.progress.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.progress[i], 99 - i);
}

TEST_F(GenerateTest, SameSeedSameBoardWithOrWithoutHooks) {
    Recorded r;
    game.GenerateBoard(Recorder(r), 777);
    const std::string withHooks = DumpTable(game);
    game.GenerateBoard({}, 777);
    EXPECT_EQ(DumpTable(game), withHooks);
}

// Every board, whatever the seed, passes the board checker (whose own tests show it
// catches each kind of fault): 104 entries, numbers a permutation of 1..100, nothing
// overlapping, radii never growing, colours alternating, every figure clickable. One game
// for all of them, as the window keeps one for all its Starts.
TEST_F(GenerateTest, BoardsAreSoundOverManySeeds) {
    const uint32_t end = 1000 + static_cast<uint32_t>(SampledCount(200));
    for (uint32_t seed = 1000; seed < end; ++seed) {
        Recorded r;
        game.GenerateBoard(Recorder(r), seed);
        ASSERT_EQ(CheckTable(game, r.whites), "") << "seed " << seed;
    }
}

TEST_F(GenerateTest, FirstRadiiShrinkByAThirdDownTo29) {
    game.GenerateBoard({}, 2024);
    const int expected[] = {100, 66, 44, 29, 29};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game.FigureTable[4 + i].Radius, expected[i]) << i;
}

// Dumps of whole boards. Any change to the draws, the outline arithmetic or the overlap
// rules shows up here, on whatever machine the tests run.
struct GoldenDump {
    const char* name;
    const char* file;
    std::vector<uint32_t> seeds;
};

class GoldenBoards : public GenerateTest, public ::testing::WithParamInterface<GoldenDump> {};

TEST_P(GoldenBoards, MatchTheirDump) {
    const std::string golden = ReadFile(std::string(PAZUNO_GOLDEN_DIR "/") + GetParam().file);
    ASSERT_FALSE(golden.empty());
    std::string dumped;
    for (uint32_t seed : GetParam().seeds) dumped += DumpBoard(game, seed);
    EXPECT_EQ(dumped, golden);
}

INSTANTIATE_TEST_SUITE_P(
    Dumps, GoldenBoards,
    ::testing::Values(
        // Taken once the worked numbers above came out exactly.
        GoldenDump{"Seeds1To3", "seeds-1-2-3.txt", {1, 2, 3}},
        // Boards that turn on a float rounded where it is stored: a machine that kept the
        // angle summed vertex by vertex in 80 bits gives seed 4's hexagon 79 other vertices,
        // one that kept the rim normal so gives seed 131 another board.
        GoldenDump{"Seeds4And131", "seeds-4-131.txt", {4, 131}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Searches that random centres cannot end ---------------------------------------

// The draws that make PlaceFigure pick a circle, a square, a pentagon, a hexagon.
const int kindDraws[] = {0, 8192, 16384, 24576};

TEST(PlaceFigure, FullBoardSearchStillEndsAndStoresTheFigure) {
    for (int draw : kindDraws) {
        Game game;
        SetTable(game, WithWalls({Circle(240, 210, 1000)}));  // covers the whole board
        game.Random.SeedRandom(SeedForNextDraw(draw));
        int radius = 3;
        int white = 0;
        game.PlaceFigure(7, radius, white);
        EXPECT_EQ(radius, SmallestRadius);  // 3 -> 2 -> 1, and no further
        EXPECT_EQ(game.FigureCount, 6);
        EXPECT_EQ(game.FigureTable[5].Number, 7);
        EXPECT_EQ(white, 1);
    }
}

TEST(PlaceFigure, SearchAtTheSmallestRadiusFindsALastPocket) {
    for (int draw : kindDraws) {
        Game game;
        // Everything but a 3 by 3 pocket in the bottom right corner is covered.
        SetTable(game, WithWalls({Rect(0, 0, 480, 417), Rect(0, 0, 477, 420)}));
        game.Random.SeedRandom(SeedForNextDraw(draw));
        int radius = 1;
        int white = 1;
        game.PlaceFigure(9, radius, white);
        const TFigure& f = game.FigureTable[6];
        EXPECT_EQ(f.Sides, draw == 0 ? 0 : 4 + draw / 8192 - 1) << draw;
        EXPECT_EQ(f.Radius, 1);
        EXPECT_GE(f.CenterX, 478) << draw;
        EXPECT_GE(f.CenterY, 418) << draw;
        for (int k = 0; k < 6; ++k)
            EXPECT_FALSE(FiguresOverlap(f, game.FigureTable[k])) << draw << " " << k;
        EXPECT_NE(ClickPointOf(game, 6).x, -1) << draw;
    }
}

TEST_F(GenerateTest, RadiusZeroFromACallerIsRaisedToTheSmallest) {
    game.SetWalls();
    int radius = 0;
    int white = 0;
    game.PlaceFigure(1, radius, white);
    EXPECT_EQ(game.FigureTable[4].Radius, SmallestRadius);
    EXPECT_NE(ClickPointOf(game, 4).x, -1);
}
