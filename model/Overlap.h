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
// vertex around its centre. A polygon that is not (a collapsed small one, say) may count
// points far away as inside: it reaches everywhere. A wall reaches its half-plane and its
// two tested points, its centre and Outline[0].
//
// Claim 1: FiguresOverlap(a, b) is false when the reach discs of a and b are disjoint.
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
//
// Claim 2: for a convex polygon P winding once whose centre is inside it, FiguresOverlap
// is false when the other figure's reach disc D lies strictly on the outer side of the line
// of one edge of P. The polygon P lies on the inner side of each of its edge lines, so D
// holds no point of P: no tested point of the other figure is inside P, none of P's tested
// points (its centre and vertices, all in P) is inside the other figure, no vertex of P is
// closer than Radius to a circle's centre, and the foot F above, a point of P, is not in D.

// An edge line as an integer linear form: s(P) = a Px + b Py - c is |e| times the signed
// distance of P from the line, positive on the outer side (OnInnerSide is s(P) <= 0), and
// `length` is |e| rounded up. Only figures with coordinates below 4096 get one, so that
// every term stays far inside 32 bits.
struct EdgeLine {
    int32_t a, b, c, length;
};

struct Reach {
    enum Kind : uint8_t { Disc, HalfPlane, Everywhere };
    Kind kind = Everywhere;
    uint8_t edges = 0;   // Disc: the edge lines of claim 2 in `edge`, or 0 when it does not hold
    TPoint centre{};     // Disc: its centre. HalfPlane: the wall's centre, a tested point
    int32_t radius = 0;  // Disc
    int32_t inner = 0;   // with edges: no point closer than this to the centre is outside one
    TPoint from{};       // HalfPlane: the start of the wall's edge, its other tested point
    EdgeLine edge[7]{};  // HalfPlane: the wall's line in edge[0]
};

// The reach of any figure, read from its actual outline.
Reach ReachOf(const TFigure& figure);

// The radius of the reach disc of a candidate whose outline BuildOutline has just made, or
// -1 when it reaches everywhere. A polygon of radius 8 or more needs no reading of its
// outline: it is convex and winds once whatever its rotation, centre and truncations (see
// Overlap.cpp), and its vertices lie within Radius + 2 of its centre.
inline constexpr int32_t SmallestConvexRadius = 8;
inline constexpr int32_t LargestConvexRadius = 1000;
inline constexpr int32_t ReachBeyondRadius = 2;
int32_t ReachRadiusOfOutline(const TFigure& figure);
inline int32_t ReachRadiusOfBuilt(const TFigure& figure) {
    const bool regular = figure.Sides == 0 || (figure.Sides >= 4 && figure.Sides <= 6 &&
                                               figure.Radius >= SmallestConvexRadius);
    if (regular && figure.Radius >= 0 && figure.Radius <= LargestConvexRadius)
        return figure.Radius + ReachBeyondRadius;
    return ReachRadiusOfOutline(figure);
}

// A rectangle of candidate centres, bounds included.
struct CentreBox {
    int32_t left, top, right, bottom;
};

// True when FiguresOverlap is false between a figure of reach `entry` and every candidate
// centred in `centres` whose reach is a disc of radius at most `candidateRadius`.
bool OutOfReach(const CentreBox& centres, int32_t candidateRadius, const Reach& entry);

// The same for one candidate of reach disc (c, rc): the hot case, kept inline.
inline int64_t DistanceSquared(TPoint a, TPoint b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// The disc of radius r around c lies strictly on the outer side of the line.
inline bool DiscOutside(const EdgeLine& e, TPoint c, int64_t r) {
    return int64_t{e.a} * c.x + int64_t{e.b} * c.y - e.c > r * e.length;
}

inline bool OutOfReach(TPoint c, int32_t candidateRadius, const Reach& entry) {
    const int64_t rc = candidateRadius;
    switch (entry.kind) {
    case Reach::Disc: {
        const int64_t sum = rc + entry.radius;
        const int64_t d2 = DistanceSquared(c, entry.centre);
        if (d2 > sum * sum) return true;
        if (d2 < int64_t{entry.inner} * entry.inner) return false;  // c is inside the polygon
        return false;
    }
    case Reach::HalfPlane:
        return DiscOutside(entry.edge[0], c, rc) && DistanceSquared(c, entry.centre) > rc * rc &&
               DistanceSquared(c, entry.from) > rc * rc;
    case Reach::Everywhere:
        break;
    }
    return false;
}
