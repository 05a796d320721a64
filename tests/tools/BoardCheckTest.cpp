// SPDX-License-Identifier: MIT
// The seed sweep is only as good as its checker: a sound board passes, and each kind of
// broken board is caught by the check meant for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoardCheck.h"
#include "Figure.h"
#include "Generate.h"
#include "Geometry.h"

namespace {

struct Board {
    std::vector<int> colours;
};

Board GenerateRecorded(uint32_t seed) {
    Board b;
    BoardHooks hooks;
    hooks.placed = [&](const TFigure&, int white) { b.colours.push_back(white); };
    GenerateBoard(hooks, seed);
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
    {"an entry missing", [](Board&) { --FigureCount; }, "103 entries"},
    {"a wall turned figure", [](Board&) { FigureTable[2].Sides = 4; }, "entry 2 is no wall"},
    {"a number twice", [](Board&) { FigureTable[40].Number = FigureTable[41].Number; },
     "on entries 40 and 41"},
    {"a number out of range", [](Board&) { FigureTable[7].Number = 101; },
     "entry 7 has number 101"},
    {"a radius that grows", [](Board&) { FigureTable[60].Radius = FigureTable[59].Radius + 1; },
     "radius grows"},
    {"two colours alike", [](Board& b) { b.colours[30] = b.colours[29]; },
     "do not alternate at entry 34"},
    {"a figure on another",
     [](Board&) { MoveTo(FigureTable[90], FigureTable[8].CenterX, FigureTable[8].CenterY); },
     "entry 90 overlaps entry 8"},
    {"a figure in the left wall", [](Board&) { MoveTo(FigureTable[103], 0, 200); },
     "entry 103 overlaps wall 0"},
    // A circle of radius 0 overlaps nothing and contains no point.
    {"a figure no click finds",
     [](Board&) {
         TFigure& f = FigureTable[103];
         f.Radius = 0;
         f.Sides = 0;
         f.Outline[0] = CenterOf(f);
     },
     "no click finds entry 103"},
};

}  // namespace

TEST(CheckTable, SoundBoardsPass) {
    for (uint32_t seed : {1u, 2u, 3u, 1765000000u}) {
        const Board b = GenerateRecorded(seed);
        EXPECT_EQ(CheckTable(b.colours), "") << "seed " << seed;
        EXPECT_EQ(CheckBoard(seed), "") << "seed " << seed;
    }
}

TEST(CheckTable, EachFaultIsNamed) {
    for (const Fault& f : faults) {
        Board b = GenerateRecorded(1);
        f.breakIt(b);
        const std::string line = CheckTable(b.colours);
        EXPECT_NE(line.find(f.expected), std::string::npos) << f.what << ": got \"" << line << '"';
        EXPECT_EQ(line.find('\n'), std::string::npos) << f.what;
    }
}
