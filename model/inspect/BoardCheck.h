// SPDX-License-Identifier: MIT
// Whether a board is one the player can finish: every number there once, every figure
// whole and apart from the others, every figure reachable by a click. The board tool and
// the tests sweep many seeds with these, because a fault in the search may show on only a
// few boards of many.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game.h"

// Generates the board of `seed` in `game` and checks it. An empty string means the board is
// sound; otherwise one line names the first fault, for a sweep to print beside its seed.
std::string CheckBoard(Game& game, uint32_t seed);

// The same checks on the game's table as it stands, given the colour (1 white, 0 black) each
// figure was painted in, in the order it was placed. Each names what the player would meet:
// - not the four walls and then 100 figures: a figure lost, or one too many to number;
// - a number from 1 to 100 missing or doubled: the game could never be finished;
// - a first figure larger than StartingRadius, or a figure larger than the one before:
//   the search lost its place in the shrinking sizes, and small figures would crowd out
//   the large ones the board starts with;
// - two figures in a row of one colour: white and black no longer take turns, and the
//   board loses its even mix of the two;
// - a figure overlapping another or a wall, by FiguresOverlap as the search itself asks:
//   a click on the shared pixels would find only one of them;
// - a figure without a board pixel that a click resolves to it: it could never be taken.
std::string CheckTable(const Game& game, const std::vector<int>& colours);

// Where to click figure `index` of the table: its centre when a click there finds it, else
// the first point of the square around it, row by row, that FigureAt resolves to it;
// {-1, -1} when none does. The checks and the tests that play a board in-process click
// here.
TPoint ClickPointOf(const Game& game, int index);
