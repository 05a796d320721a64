// SPDX-License-Identifier: MIT
#include "Figure.h"

#include <cmath>

#include "Game.h"

namespace {

struct Wall {
    int32_t cx, cy;
    TPoint from, to;
};

// Each edge is directed so that its inner side (OnInnerSide) is the outside of the board:
// a figure touching x = -1, y = -1, x = 481 or y = 421 counts as overlapping the wall.
constexpr Wall Walls[WallCount] = {
    {-10, 200, {-1, -1}, {-1, 3000}},    // left
    {300, -10, {3000, -1}, {-1, -1}},    // top
    {500, 200, {481, 3000}, {481, -1}},  // right
    {300, 500, {-1, 421}, {3000, 421}},  // bottom
};
}  // namespace

TFigure WallFigure(int index) {
    TFigure f{};
    f.Sides = 1;
    f.CenterX = Walls[index].cx;
    f.CenterY = Walls[index].cy;
    f.Outline[0] = Walls[index].from;
    f.Outline[1] = Walls[index].to;
    return f;
}

int32_t Distance(TPoint a, TPoint b) {
    const int32_t dx = a.x - b.x;
    const int32_t dy = a.y - b.y;
    return Truncate(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

void Game::SetWalls() {
    for (int i = 0; i < WallCount; ++i) FigureTable[i] = WallFigure(i);
    FigureCount = WallCount;
}
