// SPDX-License-Identifier: MIT
// Shared helpers for the tests: ways to make figures and tables by hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "BoardCheck.h"
#include "Figure.h"
#include "Game.h"
#include "Geometry.h"

// Each test gets a game of its own, as the program has at start: a zeroed table, no board
// and no game yet. gtest makes the fixture anew for every test.
class GameTest : public ::testing::Test {
  protected:
    Game game;
};

inline TFigure Circle(int cx, int cy, int radius, int number = 1) {
    TFigure f{};
    f.Number = number;
    f.Radius = radius;
    f.Sides = 0;
    f.CenterX = cx;
    f.CenterY = cy;
    BuildOutlineRotated(f, 0);  // a circle keeps its centre and draws no rotation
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

inline TFigure Wall(int index) { return WallFigure(index); }

// The walls, then `figures` from entry 4 in order: a board in progress made by hand.
inline std::vector<TFigure> WithWalls(std::vector<TFigure> figures) {
    for (int i = WallCount - 1; i >= 0; --i) figures.insert(figures.begin(), WallFigure(i));
    return figures;
}

// The game's table becomes `table`, entry for entry.
inline void SetTable(Game& game, const std::vector<TFigure>& table) {
    game.FigureCount = 0;
    for (const TFigure& f : table) game.FigureTable[game.FigureCount++] = f;
}

// The seed whose next Random15() returns r (with the low 16 bits of the new state 0):
// steps the generator back one step through the inverse of its multiplier.
inline uint32_t SeedForNextDraw(int r) {
    uint32_t inverse = 1;  // Newton's iteration for 22695477^-1 mod 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - 22695477u * inverse;
    return ((static_cast<uint32_t>(r) << 16) - 1u) * inverse;
}
