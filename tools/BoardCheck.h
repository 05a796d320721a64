// SPDX-License-Identifier: MIT
// Verification of generated boards, for seed sweeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Generates the board of `seed` and checks it; returns an empty string when the board is
// sound, otherwise one line saying what is wrong.
std::string CheckBoard(uint32_t seed);

// The same checks on the table as it stands, given the colour (1 white, 0 black) each
// figure was painted in, in placement order: 104 entries, walls first; numbers a
// permutation of 1..100; radii never growing; colours alternating; no figure overlapping
// another or a wall by the game's own rule; every figure clickable somewhere on the board.
std::string CheckTable(const std::vector<int>& colours);
