// SPDX-License-Identifier: MIT
// Shared helpers for model tests: the table is global, so every test starts from a
// clean one, and a few ways to make figures by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "Figure.h"
#include "Geometry.h"
#include "Play.h"

// The model's state lives for the whole run; each test starts as the program does, with
// a zeroed table, no board and no game yet.
inline void ResetModel() {
    std::memset(FigureTable, 0, sizeof FigureTable);
    FigureCount = 0;
    NextNumber = 0;
    LastHitIndex = -1;
    ElapsedSeconds = 0;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModel(); }
};

inline TFigure Circle(int cx, int cy, int radius, int number = 1) {
    TFigure f{};
    f.Number = number;
    f.Radius = radius;
    f.Sides = 0;
    f.CenterX = cx;
    f.CenterY = cy;
    BuildOutline(f);
    return f;
}

inline TFigure Polygon(int sides, int cx, int cy, int radius, int degrees, int number = 1) {
    TFigure f{};
    f.Number = number;
    f.Radius = radius;
    f.Sides = sides;
    f.CenterX = cx;
    f.CenterY = cy;
    BuildOutlineRotated(f, degrees);
    return f;
}

// An axis-aligned rectangle given by hand, clockwise on screen.
inline TFigure Rect(int left, int top, int width, int height) {
    TFigure f{};
    f.Sides = 4;
    f.Radius = width > height ? width : height;
    f.CenterX = left + width / 2;
    f.CenterY = top + height / 2;
    f.Outline[0] = {left, top};
    f.Outline[1] = {left + width, top};
    f.Outline[2] = {left + width, top + height};
    f.Outline[3] = {left, top + height};
    f.Outline[4] = f.Outline[0];
    return f;
}

inline TFigure Box(int left, int top, int size) { return Rect(left, top, size, size); }

inline TFigure Wall(int index) {
    SetWalls();
    return FigureTable[index];
}

// The seed whose next Random15() returns r (with the low 16 bits of the new state 0):
// steps the generator back one step through the inverse of its multiplier.
inline uint32_t SeedForNextDraw(int r) {
    uint32_t inverse = 1;  // Newton's iteration for 22695477^-1 mod 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - 22695477u * inverse;
    return ((static_cast<uint32_t>(r) << 16) - 1u) * inverse;
}

// A point that clicks figure `index` of the table: its centre when that works, else the
// first point of its bounding box that FigureAt resolves to it; {-1, -1} when none does.
inline TPoint ClickPointOf(int index) {
    const TFigure& f = FigureTable[index];
    if (FigureAt(CenterOf(f)) == index) return CenterOf(f);
    for (int y = f.CenterY - f.Radius; y <= f.CenterY + f.Radius; ++y)
        for (int x = f.CenterX - f.Radius; x <= f.CenterX + f.Radius; ++x)
            if (x >= 0 && y >= 0 && x < BoardWidth && y < BoardHeight && FigureAt({x, y}) == index)
                return {x, y};
    return {-1, -1};
}
