#include "Overlap.h"

#include <cmath>

#include "Geometry.h"

namespace {

bool CirclesOverlap(const TFigure& a, const TFigure& b) {
    // Circles that exactly touch stay apart.
    return CloserThan(CenterOf(a), CenterOf(b), a.Radius + b.Radius);
}

// Centre or any vertex of t inside r.
bool AnyPointInside(const TFigure& t, const TFigure& r) {
    if (PointInOutline(r, CenterOf(t))) return true;
    for (int m = 0; m < t.Sides; ++m)
        if (PointInOutline(r, t.Outline[m])) return true;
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
    const float len = static_cast<float>(std::sqrt(static_cast<double>(ex * ex + ey * ey)));
    const float nx = static_cast<float>(-ey) / len;
    const float ny = static_cast<float>(ex) / len;
    const TPoint q = {Truncate(k.x + static_cast<double>(r) * nx),
                      Truncate(k.y + static_cast<double>(r) * ny)};
    return OnInnerSide(v0, v1, q);
}

bool CirclePolygonOverlap(const TFigure& circle, const TFigure& p) {
    const TPoint k = CenterOf(circle);
    for (int i = 0; i < p.Sides; ++i)
        if (CloserThan(p.Outline[i], k, circle.Radius)) return true;
    if (PointInOutline(p, k)) return true;
    for (int i = 0; i < p.Sides; ++i)
        if (RimCrossesEdge(k, circle.Radius, p.Outline[i], p.Outline[i + 1])) return true;
    return false;
}

} // namespace

bool FiguresOverlap(const TFigure& a, const TFigure& b) {
    const bool aRound = a.Sides == 0;
    const bool bRound = b.Sides == 0;
    if (aRound && bRound) return CirclesOverlap(a, b);
    if (!aRound && !bRound) return PolygonsOverlap(a, b);
    return aRound ? CirclePolygonOverlap(a, b) : CirclePolygonOverlap(b, a);
}
