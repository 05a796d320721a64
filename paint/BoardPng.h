// SPDX-License-Identifier: MIT
// Boards as pictures.
#pragma once

#include <cstdint>
#include <string>

// Generates the board of `seed` with the painter and writes the composed board as a PNG,
// painted at `scale` device pixels per board pixel (480 x 420 at 1, 960 x 840 at 2).
// On failure returns false and sets `error` to one line.
bool WriteBoardPng(uint32_t seed, const std::string& path, std::string& error, double scale = 1);
