// SPDX-License-Identifier: MIT
#include "ReferenceModel.h"

#include <cmath>

// Everything below follows the rules of the game word for word, with no shortcut in the
// search: the fast generator of the model must give the same table for every seed.
namespace reference {
namespace {

// The one generator state behind all draws here. GenerateBoard and PlaceFigure seed it, and each
// draw advances it, so the number and order of draws are part of the result.
uint32_t state = 0;

// The unsigned product wraps modulo 2^32, and bits 16 to 30 are returned, 0 to 32767. From state 0
// the first two draws are 0 and 346.
int Random15() {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

// Scales a draw to 0 to n - 1 by multiplying and shifting, not by remainder: a draw of 16384 with
// n = 360 gives 180.
int RandomBelow(uint32_t n) {
    return static_cast<int>((static_cast<uint32_t>(Random15()) * n) >> 15);
}

// Sign of a cross product. For outlines clockwise on screen the inner side is the inside, and
// points on the line belong to it. When a equals b both products are 0, so every point passes.
bool OnInnerSide(TPoint a, TPoint b, TPoint p) {
    return !((b.x - a.x) * (p.y - a.y) < (b.y - a.y) * (p.x - a.x));
}

int32_t IntegerDistance(TPoint a, TPoint b) {
    const int32_t dx = a.x - b.x;
    const int32_t dy = a.y - b.y;
    return static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

TPoint CenterOf(const TFigure& f) { return {f.CenterX, f.CenterY}; }

// Each wall is a half-plane made of one edge, whose direction decides which side is inside. The
// left wall runs down x = -1, so points with x <= -1 are in it. Outline[1] is the edge's far end
// here, not a copy of Outline[0].
void SetWalls(Board& board) {
    struct Wall {
        int32_t cx, cy;
        TPoint from, to;
    };
    const Wall walls[4] = {
        {-10, 200, {-1, -1}, {-1, 3000}},
        {300, -10, {3000, -1}, {-1, -1}},
        {500, 200, {481, 3000}, {481, -1}},
        {300, 500, {-1, 421}, {3000, 421}},
    };
    for (int i = 0; i < 4; ++i) {
        TFigure& f = board.table[i];
        f.Sides = 1;
        f.CenterX = walls[i].cx;
        f.CenterY = walls[i].cy;
        f.Outline[0] = walls[i].from;
        f.Outline[1] = walls[i].to;
    }
    board.count = 4;
}

// Sines and cosines of the angle sequence of one (sides, degrees), computed on first use and
// then kept: the values are those of the plain call, only not recomputed, which takes most
// of the cost of this reference away.
struct SineCosine {
    Extended sin[6];
    Extended cos[6];
    bool ready = false;
};
// Indexed directly by sides, up to 6, and by whole degrees, which must lie in 0 to 359.
SineCosine memo[7][360];

const SineCosine& AngleSequence(int sides, int degrees) {
    SineCosine& m = memo[sides][degrees];
    if (m.ready) return m;
    // Every float rounded where it is stored, as on a machine that evaluates floats as
    // floats (StoredFloat).
    float angle = StoredFloat(static_cast<float>(degrees * 3.141592653589793 * (1.0 / 180)));
    const float step = StoredFloat(static_cast<float>(2 * 3.141592653589793 / sides));
    for (int i = 0; i < sides; ++i) {
        ExtendedSineCosine(angle, m.sin[i], m.cos[i]);
        // The angle grows by repeated rounded addition. Computing i * step instead could differ in
        // the last bits and move a truncated vertex by a pixel.
        angle = StoredFloat(angle + step);
    }
    m.ready = true;
    return m;
}

// Vertices run clockwise from the top: a square of radius 30 at (200, 200) with rotation 0 starts
// at (200, 170). The centre is added before the cast, so truncation acts on the final coordinate.
// The first vertex is repeated at the end because edge loops read Outline[k + 1].
void OutlineRotated(TFigure& f, int degrees) {
    if (f.Sides == 0) {
        f.Outline[0] = CenterOf(f);
        return;
    }
    const SineCosine& sc = AngleSequence(f.Sides, degrees);
    const Extended radius = f.Radius;
    const Extended cx = f.CenterX;
    const Extended cy = f.CenterY;
    for (int i = 0; i < f.Sides; ++i) {
        f.Outline[i].x = static_cast<int32_t>(sc.sin[i] * radius + cx);
        f.Outline[i].y = static_cast<int32_t>(cy - sc.cos[i] * radius);
    }
    f.Outline[f.Sides] = f.Outline[0];
}

// A circle draws no rotation. An attempt thus uses two draws for a circle and three for a polygon,
// and an extra draw would change everything placed afterwards.
void BuildOutline(TFigure& f) {
    if (f.Sides == 0) {
        f.Outline[0] = CenterOf(f);
        return;
    }
    OutlineRotated(f, RandomBelow(360));
}

// With 0 sides the loop never runs and every point counts as inside, so circles have to be handled
// before this is called.
bool PointInOutline(const TFigure& f, TPoint p) {
    for (int k = 0; k < f.Sides; ++k)
        if (!OnInnerSide(f.Outline[k], f.Outline[k + 1], p)) return false;
    return true;
}

bool PointInFigure(const TFigure& f, TPoint p) {
    if (f.Sides == 0) return IntegerDistance(p, CenterOf(f)) < f.Radius;
    return PointInOutline(f, p);
}

// Tests one direction only: the centre and vertices of t against r. FiguresOverlap calls it both
// ways.
bool AnyPointInside(const TFigure& t, const TFigure& r) {
    if (PointInOutline(r, CenterOf(t))) return true;
    for (int m = 0; m < t.Sides; ++m)
        if (PointInOutline(r, t.Outline[m])) return true;
    return false;
}

bool CirclePolygonOverlap(const TFigure& circle, const TFigure& p) {
    const TPoint k = CenterOf(circle);
    const int32_t r = circle.Radius;
    for (int i = 0; i < p.Sides; ++i)
        if (IntegerDistance(p.Outline[i], k) < r) return true;
    if (PointInOutline(p, k)) return true;
    for (int i = 0; i < p.Sides; ++i) {
        const TPoint v0 = p.Outline[i];
        const TPoint v1 = p.Outline[i + 1];
        // Only an edge with the centre strictly outside goes on. This also skips zero-length
        // edges, so len below is never 0.
        if (OnInnerSide(v0, v1, k)) continue;
        const int32_t ex = v1.x - v0.x;
        const int32_t ey = v1.y - v0.y;
        // Together with the next test this keeps only centres whose projection falls strictly
        // between the ends of the edge.
        if (!(ex * (k.x - v0.x) + ey * (k.y - v0.y) > 0)) continue;
        if (!(ex * (k.x - v1.x) + ey * (k.y - v1.y) < 0)) continue;
        const float len =
            StoredFloat(static_cast<float>(std::sqrt(static_cast<double>(ex * ex + ey * ey))));
        const float nx = StoredFloat(static_cast<float>(-ey) / len);
        const float ny = StoredFloat(static_cast<float>(ex) / len);
        // The rim point nearest the edge line, reached along the inward normal. For a circle of
        // radius 10 at (150, 120) and the edge x = 140 it is (140, 120), on the line, hence an
        // overlap.
        const TPoint q = {static_cast<int32_t>(k.x + static_cast<double>(r) * nx),
                          static_cast<int32_t>(k.y + static_cast<double>(r) * ny)};
        if (OnInnerSide(v0, v1, q)) return true;
    }
    return false;
}

bool FiguresOverlap(const TFigure& a, const TFigure& b) {
    if (a.Sides == 0 && b.Sides == 0)
        return IntegerDistance(CenterOf(a), CenterOf(b)) < a.Radius + b.Radius;
    if (a.Sides != 0 && b.Sides != 0) return AnyPointInside(a, b) || AnyPointInside(b, a);
    return a.Sides == 0 ? CirclePolygonOverlap(a, b) : CirclePolygonOverlap(b, a);
}

bool OverlapsTable(const Board& board, const TFigure& candidate) {
    for (int i = 0; i < board.count; ++i)
        if (FiguresOverlap(candidate, board.table[i])) return true;
    return false;
}

int FigureAt(const Board& board, TPoint p) {
    for (int i = 0; i < board.count; ++i)
        if (PointInFigure(board.table[i], p)) return i;
    return -1;
}

// The model's last resort once radius 1 has failed a full round: every centre in reading
// order at rotation 0, else the first centre in no figure.
void ScanForPlace(const Board& board, TFigure& candidate) {
    int freeX = -1, freeY = -1;
    for (int y = 0; y < BoardHeight; ++y) {
        for (int x = 0; x < BoardWidth; ++x) {
            candidate.CenterX = x;
            candidate.CenterY = y;
            OutlineRotated(candidate, 0);
            if (!OverlapsTable(board, candidate)) return;
            if (freeX < 0 && FigureAt(board, {x, y}) == -1) freeX = x, freeY = y;
        }
    }
    if (freeX >= 0) {
        candidate.CenterX = freeX;
        candidate.CenterY = freeY;
        OutlineRotated(candidate, 0);
    }
}

// The kind is drawn once and kept through all attempts, while centre and rotation are drawn anew.
// The radius belongs to the caller, so any shrinking carries over to later figures.
void Place(Board& board, int number, int& radius) {
    const int kind = RandomBelow(4) + 3;
    TFigure candidate{};
    candidate.Number = number;
    candidate.Sides = kind == 3 ? 0 : kind;
    if (radius < 1) radius = 1;
    int attempts = 0;
    for (;;) {
        attempts = attempts + 1;
        if (attempts > 10000) {
            attempts = 0;
            // Integer division decides when shrinking ends: radius 2 still gives 1, but radius 1
            // gives 0 and leads to the scan.
            if (radius * 100 / 110 < 1) {
                ScanForPlace(board, candidate);
                break;
            }
            radius = radius * 100 / 110;
        }
        candidate.Radius = radius;
        candidate.CenterX = RandomBelow(480);
        candidate.CenterY = RandomBelow(420);
        BuildOutline(candidate);
        if (!OverlapsTable(board, candidate)) break;
    }
    board.table[board.count] = candidate;
    board.count = board.count + 1;
}

}  // namespace

void GenerateBoard(uint32_t seed, Board& board) {
    state = seed;
    SetWalls(board);
    int numbers[100];
    for (int i = 0; i < 100; ++i) numbers[i] = i + 1;
    int remaining = 100;
    int radius = 100;
    // This draw comes before any number or figure is drawn; moving it would shift the whole
    // sequence.
    board.firstWhite = Random15() & 1;
    for (int n = 0; n < 100; ++n) {
        const int b = remaining;
        remaining = b - 1;
        const int j = RandomBelow(static_cast<uint32_t>(b));
        const int number = numbers[j];
        // Closes the gap while keeping the rest in order. Filling it with the last number instead
        // would change which numbers later draws pick.
        for (int k = j; k < remaining; ++k) numbers[k] = numbers[k + 1];
        Place(board, number, radius);
        // Unless Place shrinks it further, the radius goes 100, 66, 44, 29 and then stays, as 29
        // is not above 40.
        if (radius > 40) radius = radius * 100 / 150;
    }
}

// Sets no walls and clears nothing: the figure is added after the entries already on the board,
// and radius returns the size reached.
void PlaceFigure(Board& board, uint32_t seed, int number, int& radius) {
    state = seed;
    Place(board, number, radius);
}

void BuildOutlineRotated(TFigure& figure, int degrees) { OutlineRotated(figure, degrees); }

}  // namespace reference
