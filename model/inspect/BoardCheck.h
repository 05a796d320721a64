// SPDX-License-Identifier: MIT
// Whether a player can finish a board: each number once, no figure covering another, each
// figure takeable by a click. A fault in the placement search may spoil only a few boards
// in thousands, so the board tool and the tests run these over many seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game.h"

// Generates the board of `seed` in `game` and checks it. An empty string means the board is
// sound; otherwise one line names the first fault, for a sweep to print beside its seed.
std::string CheckBoard(Game& game, uint32_t seed);

// The same checks on the table as it stands, given each figure's colour (1 white, 0 black)
// in placing order. Each fault is one a player would run into:
// - a figure missing or one too many: a number the player looks for is not there;
// - a number missing or doubled: the count stalls and the game never ends;
// - sizes that grow again: small figures crowd out the large ones a board opens with;
// - two figures of one colour in a row: the board loses its even mix of white and black;
// - figures or walls that overlap (tested as the search tests them): a click on the
//   shared pixels finds only one of the two;
// - a figure no click resolves to: it can never be taken.
std::string CheckTable(const Game& game, const std::vector<int>& colours);

// A point where a click takes figure `index`: its centre if a click there finds it, else
// the first such point of its bounding square, row by row; {-1, -1} when there is none.
// Tests that play a board without a window click here.
TPoint ClickPointOf(const Game& game, int index);
