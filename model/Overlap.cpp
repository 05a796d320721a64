// SPDX-License-Identifier: MIT
#include "Overlap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Geometry.h"

namespace {

bool CirclesOverlap(const TFigure& a, const TFigure& b) {
    // Circles that exactly touch stay apart.
    return CloserThan(CenterOf(a), CenterOf(b), a.Radius + b.Radius);
}

// The first edge of r, looking from edge `start` round, with p on its outer side, or -1
// when p is inside r. Where the search starts changes nothing but its length: a point
// near the last one tested is usually outside the same edge.
int EdgeOutside(const TFigure& r, TPoint p, int start) {
    for (int k = start; k < r.Sides; ++k)
        if (!OnInnerSide(r.Outline[k], r.Outline[k + 1], p)) return k;
    for (int k = 0; k < start; ++k)
        if (!OnInnerSide(r.Outline[k], r.Outline[k + 1], p)) return k;
    return -1;
}

// The vertex of t nearest the centre of r: the likeliest to be inside it. Which one is
// nearer is a coin toss for the branch predictor, so the loop keeps the least of distance
// and vertex packed in one word (the vertex in the low three bits: at most 7 sides). A
// minimum stays free of branches however the compiler unrolls the loop, where a comparison
// with two assignments became a branch per vertex at -O3. A distance too large to pack
// wraps, which changes only the vertex asked first, never the answer.
int NearestVertex(const TFigure& t, const TFigure& r) {
    uint64_t least = UINT64_MAX;
    for (int m = 0; m < t.Sides; ++m) {
        const auto d = static_cast<uint64_t>(DistanceSquared(t.Outline[m], CenterOf(r)));
        least = std::min(least, d << 3 | static_cast<uint64_t>(m));
    }
    return t.Sides > 0 ? static_cast<int>(least & 7) : 0;
}

// Centre or any vertex of t inside r. The vertices are asked from the nearest round.
bool AnyPointInside(const TFigure& t, const TFigure& r) {
    int edge = EdgeOutside(r, CenterOf(t), 0);
    if (edge < 0) return true;
    for (int j = 0, m = NearestVertex(t, r); j < t.Sides; ++j, m = m + 1 == t.Sides ? 0 : m + 1)
        if ((edge = EdgeOutside(r, t.Outline[m], edge)) < 0) return true;
    return false;
}

// Two polygons (a wall is a polygon of one edge). Edges that cross with no vertex or
// centre inside the other go unnoticed; regular figures of 4..6 sides practically never
// do that.
bool PolygonsOverlap(const TFigure& a, const TFigure& b) {
    return AnyPointInside(a, b) || AnyPointInside(b, a);
}

// The circle's rim reaches across edge V0->V1: step to the rim along the edge's inner
// normal and see whether that point is on the edge's inner side or line.
bool RimCrossesEdge(TPoint k, int32_t r, TPoint v0, TPoint v1) {
    if (OnInnerSide(v0, v1, k)) return false;
    const int32_t ex = v1.x - v0.x;
    const int32_t ey = v1.y - v0.y;
    // Only where the centre projects strictly between the two ends of the edge.
    if (!(ex * (k.x - v0.x) + ey * (k.y - v0.y) > 0)) return false;
    if (!(ex * (k.x - v1.x) + ey * (k.y - v1.y) < 0)) return false;
    // Length and normal in float. Q is then formed exactly: r * n fits in a double's
    // significand with room to spare, and so does the sum with the centre.
    const float len =
        StoredFloat(static_cast<float>(std::sqrt(static_cast<double>(ex * ex + ey * ey))));
    const float nx = StoredFloat(static_cast<float>(-ey) / len);
    const float ny = StoredFloat(static_cast<float>(ex) / len);
    const TPoint q = {Truncate(k.x + static_cast<double>(r) * nx),
                      Truncate(k.y + static_cast<double>(r) * ny)};
    return OnInnerSide(v0, v1, q);
}

// Out of line: the float arithmetic needs registers the cheaper rules do not.
[[gnu::noinline]] bool RimCrossesAnyEdge(TPoint k, int32_t r, const TFigure& p) {
    for (int i = 0; i < p.Sides; ++i)
        if (RimCrossesEdge(k, r, p.Outline[i], p.Outline[i + 1])) return true;
    return false;
}

bool CirclePolygonOverlap(const TFigure& circle, const TFigure& p) {
    const TPoint k = CenterOf(circle);
    for (int i = 0; i < p.Sides; ++i)
        if (CloserThan(p.Outline[i], k, circle.Radius)) return true;
    if (PointInOutline(p, k)) return true;
    return RimCrossesAnyEdge(k, circle.Radius, p);
}

}  // namespace

bool FiguresOverlap(const TFigure& a, const TFigure& b) {
    const bool aRound = a.Sides == 0;
    const bool bRound = b.Sides == 0;
    if (aRound && bRound) return CirclesOverlap(a, b);
    if (!aRound && !bRound) return PolygonsOverlap(a, b);
    return aRound ? CirclePolygonOverlap(a, b) : CirclePolygonOverlap(b, a);
}

// --- Reaches ---------------------------------------------------------------------------

namespace {

// Directions of edges split into two half-turns: [0, pi) and [pi, 2 pi), angles measured
// the way a positive cross product turns.
bool InFirstHalfTurn(int64_t ex, int64_t ey) { return ey > 0 || (ey == 0 && ex > 0); }

// Closed, every turn strictly toward the inner side, and the directions go round once.
// With every turn in (0, pi) each step crosses at most one multiple of 2 pi, and it does
// exactly when it passes from the second half-turn into the first, so counting those
// passes counts the windings.
bool ConvexWindingOnce(const TFigure& f) {
    const int n = f.Sides;
    if (!(f.Outline[n] == f.Outline[0])) return false;
    int windings = 0;
    for (int i = 0; i < n; ++i) {
        const TPoint v0 = f.Outline[i], v1 = f.Outline[i + 1], v2 = f.Outline[(i + 1) % n + 1];
        const int64_t ex = int64_t{v1.x} - v0.x, ey = int64_t{v1.y} - v0.y;
        const int64_t fx = int64_t{v2.x} - v1.x, fy = int64_t{v2.y} - v1.y;
        if (ex * fy - ey * fx <= 0) return false;
        if (!InFirstHalfTurn(ex, ey) && InFirstHalfTurn(fx, fy)) ++windings;
    }
    return windings == 1;
}

// The smallest integer at least the square root.
int64_t CeilSqrt(int64_t v) {
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while (r * r < v) ++r;
    return r;
}

int32_t FarthestVertex(const TFigure& f) {
    int64_t most = 0;
    for (int i = 0; i < f.Sides; ++i) {
        const int64_t d = DistanceSquared(f.Outline[i], CenterOf(f));
        if (d > most) most = d;
    }
    return static_cast<int32_t>(CeilSqrt(most));
}

EdgeLine LineOf(TPoint from, TPoint to) {
    const int32_t ex = to.x - from.x, ey = to.y - from.y;
    return {ey, -ex, ey * from.x - ex * from.y, static_cast<int32_t>(CeilSqrt(ex * ex + ey * ey))};
}

Reach DiscReach(TPoint centre, int32_t radius) {
    Reach r;
    r.kind = Reach::Disc;
    r.centre = centre;
    r.radius = radius;
    return r;
}

// Figures far off the board or absurdly large would push the integer forms toward
// overflow; they simply reach everywhere.
bool Modest(const TFigure& f) {
    constexpr int32_t limit = 4096;
    auto modest = [](int32_t v) { return v > -limit && v < limit; };
    if (!modest(f.Radius) || !modest(f.CenterX) || !modest(f.CenterY)) return false;
    for (const TPoint& p : f.Outline)
        if (!modest(p.x) || !modest(p.y)) return false;
    return true;
}

}  // namespace

Reach ReachOf(const TFigure& figure) {
    if (!Modest(figure)) return {};
    if (figure.Sides == 0)
        return figure.Radius >= 0 ? DiscReach(CenterOf(figure), figure.Radius + ReachBeyondRadius)
                                  : Reach{};
    if (figure.Sides == 1) {
        Reach r;
        r.kind = Reach::HalfPlane;
        r.centre = CenterOf(figure);
        r.from = figure.Outline[0];
        r.line = LineOf(figure.Outline[0], figure.Outline[1]);
        return r;
    }
    if (figure.Sides >= 3 && figure.Sides <= 7 && ConvexWindingOnce(figure))
        return DiscReach(CenterOf(figure), FarthestVertex(figure));
    return {};
}

// Why a polygon of radius R >= 8 built by BuildOutline is convex and winds once. Its
// vertices are those of a regular n-gon of circumradius R (the float angles stray by
// under 1e-5 radians) moved by truncation by less than 1 per coordinate, so every edge e
// differs from the exact edge E (length s = 2 R sin(pi/n)) by d with |d| < 2 sqrt 2. The
// turn at a vertex, cross(e1, e2), is then more than s^2 sin(2 pi/n) - 2 s (2 sqrt 2) - 8:
// positive for n = 4 from R = 5, n = 5 from R = 7, n = 6 from R = 8. Each edge's direction
// strays by less than asin(2 sqrt 2 / s) < pi/n from the exact one (0.36 rad at worst, for
// hexagons of radius 8), so every turn stays within (0, pi) and the turns add up to exactly
// one round, as the exact ones do. A vertex lies within R + sqrt 2 of the centre. Up to
// radius 1000 the float angles move a vertex by less than 0.01 pixel, which the margins
// above absorb.
int32_t ReachRadiusOfOutline(const TFigure& figure) {
    const Reach r = ReachOf(figure);
    return r.kind == Reach::Disc ? r.radius : -1;
}
