// SPDX-License-Identifier: MIT
// The board generator in its plainest form, kept apart from the product so that the fast
// search can be compared with it: every candidate's outline from sinl/cosl, every candidate
// tested against table entries 0, 1, 2, ... until the first overlap. It has its own table
// and its own random source and shares nothing with the model but the record layout.
#pragma once

#include <cstdint>

#include "Figure.h"

namespace reference {

struct Board {
    TFigure table[FigureCapacity];
    int count = 0;
    int firstWhite = -1;
};

// Fills `board` the way generation with `seed` must: 4 walls and 100 figures.
void GenerateBoard(uint32_t seed, Board& board);

// One figure placed on `board` as it stands, drawing from `seed`.
void PlaceFigure(Board& board, uint32_t seed, int number, int& radius);

// The outline, sines and cosines and all, in 80-bit arithmetic.
void BuildOutlineRotated(TFigure& figure, int degrees);

}  // namespace reference
