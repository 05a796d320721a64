// SPDX-License-Identifier: MIT
// Verification of generated boards, for seed sweeps and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game.h"

// Generates the board of `seed` in `game` and checks it; returns an empty string when the
// board is sound, otherwise one line saying what is wrong.
std::string CheckBoard(Game& game, uint32_t seed);

// The same checks on the game's table as it stands, given the colour (1 white, 0 black) each
// figure was painted in, in placement order: 104 entries, walls first; numbers a
// permutation of 1..100; radii never growing; colours alternating; no figure overlapping
// another or a wall by the game's own rule; every figure clickable somewhere on the board.
std::string CheckTable(const Game& game, const std::vector<int>& colours);

// A point that clicks figure `index` of the table: its centre when that works, else the
// first point of its circumscribed square, in reading order, that FigureAt resolves to it;
// {-1, -1} when none does.
TPoint ClickPointOf(const Game& game, int index);
