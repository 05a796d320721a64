// Verification of generated boards, for seed sweeps.
#pragma once

#include <cstdint>
#include <string>

// Generates the board of `seed` and checks it; returns an empty string when the board is
// sound, otherwise one line saying what is wrong.
std::string CheckBoard(uint32_t seed);
