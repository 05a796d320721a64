// SPDX-License-Identifier: MIT
// May a candidate stand beside a figure already on the board?
#pragma once

#include <cstdint>

#include "Figure.h"

// Not an exact intersection test: it looks for a centre or vertex of one figure inside
// the other and, for circles, at the distance to vertices and to the middle of edges.
// Its leniencies decide how densely a board fills, so they are kept as they are.
// Symmetric in its arguments.
bool FiguresOverlap(const TFigure& a, const TFigure& b);

// --- Where FiguresOverlap cannot answer true --------------------------------------------
//
// A search asks only whether some table entry overlaps a candidate, so it may skip every
// entry that provably cannot. Every figure F gets a reach such that
//   (1) every point FiguresOverlap tests of F (its centre and outline vertices) lies in
//       its reach;
//   (2) every point F counts as inside (PointInOutline, or closer than Radius to a circle's
//       centre) lies in its reach;
//   (3) a circle's rim point Q lies in its reach.
// A circle's reach is the disc of Radius + 2 around its centre: Q is the centre plus Radius
// times a float unit normal (off by far less than a pixel), truncated toward zero (less
// than a pixel per coordinate), so it is closer than Radius + 2. A polygon whose outline
// is convex and winds once clockwise on screen counts as inside exactly the points of the
// polygon, which lie in the hull of its vertices; its reach is the disc of its farthest
// vertex around its centre (vertices truncated toward zero, negative ones upward, are
// where they are: the disc is measured on them). A polygon that is not convex (a collapsed
// small one, say) may count points far away as inside: it reaches everywhere. A wall
// reaches its half-plane and its two tested points, its centre and Outline[0].
//
// Claim: FiguresOverlap(a, b) is false when the reach discs of a and b are disjoint.
//  - Two circles overlap only closer than a.Radius + b.Radius, less than the sum of reaches.
//  - Two polygons overlap only when a tested point of one is inside the other: that point
//    lies in both reaches by (1) and (2).
//  - Circle K and polygon P: a vertex of P closer than Radius to K lies in both reaches;
//    K inside P lies in both; the rim rule needs K on the outer side of an edge, projecting
//    strictly between its ends, and Q on the inner side or on the line. Then the foot F of
//    the perpendicular from K lies on the edge, so in P's reach, and |KF| <= |KQ| (the line
//    separates K from Q): F lies in both reaches.
// Against a wall the same cases ask for the candidate's reach disc to lie strictly on the
// outer side of the wall's line and to hold neither of its two tested points.

// A line as an integer linear form: s(P) = a Px + b Py - c is |e| times the signed
// distance of P from the line, positive on the outer side (OnInnerSide is s(P) <= 0), and
// `length` is |e| rounded up. Figures with coordinates of 4096 or more reach everywhere, so
// every term stays far inside 32 bits.
struct EdgeLine {
    int32_t a, b, c, length;
};

struct Reach {
    enum Kind : uint8_t { Disc, HalfPlane, Everywhere };
    Kind kind = Everywhere;
    TPoint centre{};     // Disc: its centre. HalfPlane: the wall's centre, a tested point
    int32_t radius = 0;  // Disc
    TPoint from{};       // HalfPlane: Outline[0], its other tested point
    EdgeLine line{};     // HalfPlane: the wall's line
};

// The reach of any figure, read from its actual outline.
Reach ReachOf(const TFigure& figure);

// The radius of the reach disc of a candidate whose outline BuildOutline has just made, or
// -1 when it reaches everywhere. A circle, or a polygon of radius 8 to 1000, needs no
// reading of its outline: such a polygon is convex and winds once whatever its rotation,
// centre and truncations (see Overlap.cpp), and its vertices lie within Radius + 2 of its
// centre.
inline constexpr int32_t ReachBeyondRadius = 2;
inline constexpr int32_t SmallestConvexRadius = 8;
inline constexpr int32_t LargestConvexRadius = 1000;
int32_t ReachRadiusOfOutline(const TFigure& figure);
inline int32_t ReachRadiusOfBuilt(const TFigure& figure) {
    const bool regular = figure.Sides == 0 || (figure.Sides >= 4 && figure.Sides <= 6 &&
                                               figure.Radius >= SmallestConvexRadius);
    if (regular && figure.Radius >= 0 && figure.Radius <= LargestConvexRadius)
        return figure.Radius + ReachBeyondRadius;
    return ReachRadiusOfOutline(figure);
}

inline int64_t DistanceSquared(TPoint a, TPoint b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// The disc of radius r around c lies strictly on the outer side of the line.
inline bool DiscOutside(const EdgeLine& e, TPoint c, int64_t r) {
    return int64_t{e.a} * c.x + int64_t{e.b} * c.y - e.c > r * e.length;
}

// True when FiguresOverlap is false between a figure of reach `entry` and a candidate
// whose reach is the disc of radius `candidateRadius` around `c`.
inline bool OutOfReach(TPoint c, int32_t candidateRadius, const Reach& entry) {
    const int64_t rc = candidateRadius;
    switch (entry.kind) {
        case Reach::Disc:
            return DistanceSquared(c, entry.centre) > (rc + entry.radius) * (rc + entry.radius);
        case Reach::HalfPlane:
            return DiscOutside(entry.line, c, rc) && DistanceSquared(c, entry.centre) > rc * rc &&
                   DistanceSquared(c, entry.from) > rc * rc;
        case Reach::Everywhere:
            break;
    }
    return false;
}
