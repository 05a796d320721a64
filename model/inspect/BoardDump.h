// SPDX-License-Identifier: MIT
// Text form of a generated board, shared by the board tool and its tests.
#pragma once

#include <cstdint>
#include <string>

#include "Game.h"

// Generates the board of `seed` in `game` and returns its dump: "seed S white W", then one line
// "E i Number Radius Sides CenterX CenterY x y ..." per table entry with the outline
// points in use (circle 1, wall 2, polygon Sides + 1).
// A sweep passes one game for all its boards, as the window keeps one for all its Starts.
std::string DumpBoard(Game& game, uint32_t seed);
// The dump lines of the game's table as it stands.
std::string DumpTable(const Game& game);
