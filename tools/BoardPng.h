// SPDX-License-Identifier: MIT
// Boards as pictures.
#pragma once

#include <cstdint>
#include <string>

// Generates the board of `seed` with the painter and writes the composed board as a PNG.
// On failure returns false and sets `error` to one line.
bool WriteBoardPng(uint32_t seed, const std::string& path, std::string& error);
