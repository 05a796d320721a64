// SPDX-License-Identifier: MIT
// Whether a board is one the player can finish: every number there once, every figure
// whole and apart from the others, every figure reachable by a click. A sweep over many
// seeds runs these, because a fault in the search may show on only a few boards of many.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game.h"

// Generates the board of `seed` in `game` and checks it. An empty string means the board is
// sound; otherwise one line names the first fault, for a sweep to print beside its seed.
std::string CheckBoard(Game& game, uint32_t seed);

// The same checks on the game's table as it stands, given the colour (1 white, 0 black) each
// figure was painted in, in placement order. A board fails when:
// - it has not the four walls and then 100 figures (a lost or extra figure);
// - a number from 1 to 100 is missing or doubled (the player could never get past it);
// - the first figure is larger than StartingRadius, or a later figure larger than an
//   earlier one (the board fills large first);
// - two figures in a row share a colour (white and black alternate);
// - a figure overlaps another or a wall, judged by FiguresOverlap as the search judges it
//   (a click on the shared pixels would find only one of them);
// - a figure has no pixel on the board that a click resolves to it.
std::string CheckTable(const Game& game, const std::vector<int>& colours);

// Where to click figure `index` of the table: its centre when a click there finds it, else
// the first point of its circumscribed square, in reading order, that FigureAt resolves to
// it; {-1, -1} when none does. The checks and the tests that play a board in-process click
// here.
TPoint ClickPointOf(const Game& game, int index);
