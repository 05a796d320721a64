// May a candidate stand beside a figure already on the board?
#pragma once

#include "Figure.h"

// Not an exact intersection test: it looks for a centre or vertex of one figure inside
// the other and, for circles, at the distance to vertices and to the middle of edges.
// Its leniencies decide how densely a board fills, so they are kept as they are.
// Symmetric in its arguments.
bool FiguresOverlap(const TFigure& a, const TFigure& b);
