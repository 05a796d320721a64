// SPDX-License-Identifier: MIT
// A board as text, every number the table holds, so that two boards compare with diff: the
// board tool prints it, and the model's tests keep known boards in it.
#pragma once

#include <cstdint>
#include <string>

#include "Game.h"

// Generates the board of `seed` in `game` and returns its dump: "seed S white W", then one line
// "E i Number Radius Sides CenterX CenterY x y ..." per table entry with the outline
// points in use (circle 1, wall 2, polygon Sides + 1); the unused points are left out, as
// nothing reads them. A sweep passes one game for all its boards, as the window keeps one
// for all its Starts: the game's outline tables, once made, serve every later board.
std::string DumpBoard(Game& game, uint32_t seed);
// The dump lines of the game's table as it stands.
std::string DumpTable(const Game& game);
