// SPDX-License-Identifier: MIT
// Filling the board: 100 numbered figures, large first, alternating white and black.
#pragma once

#include <cstdint>
#include <functional>

#include "Figure.h"

// How generation talks back to whoever shows it. Every hook may be left empty; the table
// a seed produces does not depend on them.
struct BoardHooks {
    std::function<void()> clear;                                     // before any figure
    std::function<void(const TFigure& figure, int white)> placed;    // after each store
    std::function<void(int remaining)> progress;                     // 99 .. 0
    std::function<void()> done;                                      // after the last figure
};

// The calendar clock in whole seconds: the seed of every Start.
uint32_t CalendarSeconds();

// Seeds from the calendar clock: two Starts within one second give the same board.
void GenerateBoard(const BoardHooks& hooks = {});
void GenerateBoard(const BoardHooks& hooks, uint32_t seed);

// Stores one figure numbered `number` at a random free place. `radius` and `white` are
// the caller's running values: the search may shrink the radius for good, and the colour
// flips after the figure is stored.
void PlaceFigure(int number, int& radius, int& white, const BoardHooks& hooks = {});

// Candidates tried by PlaceFigure since the program started: what benchmarks divide by.
uint64_t PlacementAttempts();

inline constexpr int AttemptsPerRadius = 10000;
// The smallest radius a search shrinks to. A polygon of radius 0 collapses to a point
// that lies on the inner side of all its zero-length edges, so it overlaps everything
// and could never be placed; a circle of radius 0 could be placed but never clicked.
inline constexpr int SmallestRadius = 1;
