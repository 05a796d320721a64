// SPDX-License-Identifier: MIT
// The seed sweep is only as good as its checker: a sound board passes, and each kind of
// broken board is caught by the check meant for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "BoardCheck.h"
#include "Game.h"
#include "Geometry.h"

namespace {

// A generated board and the colours its figures were painted in.
struct Board {
    Game game;
    std::vector<int> colours;
    TFigure& Entry(int index) { return game.FigureTable[index]; }
};

std::unique_ptr<Board> GenerateRecorded(uint32_t seed) {
    auto b = std::make_unique<Board>();
    BoardHooks hooks;
    hooks.placed = [&](const TFigure&, int white) { b->colours.push_back(white); };
    b->game.GenerateBoard(hooks, seed);
    return b;
}

void MoveTo(TFigure& f, int x, int y) {
    f.CenterX = x;
    f.CenterY = y;
    BuildOutlineRotated(f, 0);
}

struct Fault {
    const char* what;
    std::function<void(Board&)> breakIt;
    const char* expected;  // part of the line the checker must give
};

const Fault faults[] = {
    {"an entry missing", [](Board& b) { --b.game.FigureCount; }, "103 entries"},
    {"a wall turned figure", [](Board& b) { b.Entry(2).Sides = 4; }, "entry 2 is no wall"},
    {"a number twice", [](Board& b) { b.Entry(40).Number = b.Entry(41).Number; },
     "on entries 40 and 41"},
    {"a number out of range", [](Board& b) { b.Entry(7).Number = 101; }, "entry 7 has number 101"},
    {"a radius that grows", [](Board& b) { b.Entry(60).Radius = b.Entry(59).Radius + 1; },
     "radius grows"},
    {"a first radius above the starting one",
     [](Board& b) {
         for (int i = WallCount; i < b.game.FigureCount; ++i)
             b.Entry(i).Radius = StartingRadius + 1;
     },
     "first radius 101"},
    {"two colours alike", [](Board& b) { b.colours[30] = b.colours[29]; },
     "do not alternate at entry 34"},
    {"a figure on another",
     [](Board& b) { MoveTo(b.Entry(90), b.Entry(8).CenterX, b.Entry(8).CenterY); },
     "entry 90 overlaps entry 8"},
    {"a figure in the left wall", [](Board& b) { MoveTo(b.Entry(103), 0, 200); },
     "entry 103 overlaps wall 0"},
    // A circle of radius 0 overlaps nothing and contains no point.
    {"a figure no click finds",
     [](Board& b) {
         TFigure& f = b.Entry(103);
         f.Radius = 0;
         f.Sides = 0;
         f.Outline[0] = CenterOf(f);
     },
     "no click finds entry 103"},
};

}  // namespace

TEST(CheckTable, SoundBoardsPass) {
    Game game;
    for (uint32_t seed : {1u, 2u, 3u, 1765000000u}) {
        const auto b = GenerateRecorded(seed);
        EXPECT_EQ(CheckTable(b->game, b->colours), "") << "seed " << seed;
        EXPECT_EQ(CheckBoard(game, seed), "") << "seed " << seed;
    }
}

TEST(CheckTable, EachFaultIsNamed) {
    for (const Fault& f : faults) {
        const auto b = GenerateRecorded(1);
        f.breakIt(*b);
        const std::string line = CheckTable(b->game, b->colours);
        EXPECT_NE(line.find(f.expected), std::string::npos) << f.what << ": got \"" << line << '"';
        EXPECT_EQ(line.find('\n'), std::string::npos) << f.what;
    }
}
