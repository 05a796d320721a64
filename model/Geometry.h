// SPDX-License-Identifier: MIT
// Outlines of figures and the point test.
#pragma once

#include <memory>

#include "Figure.h"

// What turns the outline of a polygon into a few additions: the offsets of its vertices
// from the centre, for each kind, radius up to 100 and rotation, each (kind, radius) made
// whole the first time an outline of it is built. 1.7 MB on the heap, touched one slice of
// 6 KB at a time. The same pixels as without it, only sooner.
struct OutlineTables;
struct FreeOutlineTables {
    void operator()(OutlineTables* tables) const;
};
using OutlineTablesPtr = std::unique_ptr<OutlineTables, FreeOutlineTables>;
OutlineTablesPtr MakeOutlineTables();

// Builds the outline from Radius, Sides and the centre. A polygon draws its rotation
// (whole degrees, one Random15 draw); a circle draws nothing.
void BuildOutline(TFigure& figure, RandomSource& random);
void BuildOutline(TFigure& figure, RandomSource& random, OutlineTables& tables);
// The same with a given rotation in degrees (polygons only), no draw.
void BuildOutlineRotated(TFigure& figure, int degrees);
void BuildOutlineRotated(TFigure& figure, int degrees, OutlineTables& tables);

// True when P is on the inner side of the directed edge A->B or on its line. For a
// clockwise-on-screen outline the inner side faces the interior.
inline bool OnInnerSide(TPoint a, TPoint b, TPoint p) {
    return !((b.x - a.x) * (p.y - a.y) < (b.y - a.y) * (p.x - a.x));
}

// Inside all edges of a polygon or wall, stopping at the first edge with P outside.
inline bool PointInOutline(const TFigure& figure, TPoint p) {
    for (int k = 0; k < figure.Sides; ++k)
        if (!OnInnerSide(figure.Outline[k], figure.Outline[k + 1], p)) return false;
    return true;
}

inline TPoint CenterOf(const TFigure& figure) { return {figure.CenterX, figure.CenterY}; }

bool PointInFigure(const TFigure& figure, TPoint p);

// What Game::FigureAt answers where no figure is.
inline constexpr int NoFigure = -1;
