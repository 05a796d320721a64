// SPDX-License-Identifier: MIT
// A board as text, every number its figures carry, one figure a line: two boards then
// compare with diff, and a board kept in a test shows at a glance where it changed.
#pragma once

#include <cstdint>
#include <string>

#include "Game.h"

// Generates the board of `seed` in `game` and returns its text: "seed S white W", then
// "E i Number Radius Sides CenterX CenterY x y ..." for each wall and figure, with only the
// outline points it draws with (a circle 1, a wall 2, a polygon Sides + 1), so that unused
// slots cannot make equal boards differ. One game serves a whole sweep, as one serves
// every Start in the window: its outline tables are made once.
std::string DumpBoard(Game& game, uint32_t seed);
// The dump lines of the game's table as it stands.
std::string DumpTable(const Game& game);
