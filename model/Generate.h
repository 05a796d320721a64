// SPDX-License-Identifier: MIT
// Filling the board: 100 numbered figures, large first, alternating white and black. The
// searches themselves are Game::GenerateBoard and Game::PlaceFigure (Game.h).
#pragma once

#include <cstdint>
#include <functional>

#include "Figure.h"

// How generation talks back to whoever shows it. Every hook may be left empty; the table
// a seed produces does not depend on them.
struct BoardHooks {
    std::function<void()> clear;                                   // before any figure
    std::function<void(const TFigure& figure, int white)> placed;  // after each store
    std::function<void(int remaining)> progress;                   // 99 .. 0
    std::function<void()> done;                                    // after the last figure
};

// The calendar clock in whole seconds: the seed of every Start.
uint32_t CalendarSeconds();

// The first figure's radius. While the radius is above LargeRadius each figure's is two
// thirds of the one before (integer division): 100, 66, 44, then 29 for good, unless a
// search has shrunk it. No figure of a board is larger than the first.
inline constexpr int StartingRadius = 100;
inline constexpr int LargeRadius = 40;
inline constexpr int NextFigureRadius(int radius) {
    return radius > LargeRadius ? radius * 100 / 150 : radius;
}

// After AttemptsPerRadius centres have failed, the search goes on with 100/110 of the
// radius (integer division): from 29, 26, 23, 20, 18, ... 1, 0.
inline constexpr int AttemptsPerRadius = 10000;
inline constexpr int ShrunkRadius(int radius) { return radius * 100 / 110; }
// The smallest radius a search shrinks to. A polygon of radius 0 collapses to a point
// that lies on the inner side of all its zero-length edges, so it overlaps everything
// and could never be placed; a circle of radius 0 could be placed but never clicked.
inline constexpr int SmallestRadius = 1;
