#include "Generate.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "Geometry.h"
#include "Overlap.h"

namespace {

uint64_t attemptsMade = 0;

// --- Where to look ----------------------------------------------------------------------
//
// A candidate is rejected as soon as one table entry overlaps it; which one, and in what
// order the entries are asked, changes nothing but the time it takes. Most candidates fall
// inside a figure already placed, or so close to one that they overlap it, so every board
// pixel remembers the entry to ask first: the figure that covers it, or else the one whose
// rim lies nearest, within a candidate's reach. Only when that entry says no are the others
// asked, newest first (small figures, in the gaps where candidates still fall; the walls,
// first in the table, last), each skipped when its reach and the candidate's are apart.

// The reach of every table entry, kept beside the table.
Reach reaches[FigureCapacity];

constexpr uint8_t NoHint = 0xFF;
// Hints name entries 0..254; a hand-made table may hold more, which are simply not hinted.
constexpr int HintedEntries = NoHint;
// How far around a figure pixels may ask it first: beyond that the other entries are asked
// in turn anyway, and a wider ring costs more to draw than it saves.
constexpr int MaxHalo = 12;
constexpr int MaxHintRadius = 100;
constexpr int MaxHintDistance = MaxHintRadius + MaxHalo;

uint8_t askFirst[BoardHeight][BoardWidth];
// Roughly how far the pixel lies outside the rim of the entry it asks first: 0 inside.
uint8_t gapToRim[BoardHeight][BoardWidth];

void ClearHints() {
    std::memset(askFirst, NoHint, sizeof askFirst);
    std::memset(gapToRim, UINT8_MAX, sizeof gapToRim);
}

// Whole square roots of squared distances, looked up: a figure's surroundings hold
// thousands of pixels.
const uint8_t* SquareRoots() {
    static uint8_t roots[MaxHintDistance * MaxHintDistance];
    static bool ready = false;
    if (!ready) {
        for (int r = 0; r < MaxHintDistance; ++r)
            for (int v = r * r; v < (r + 1) * (r + 1) && v < MaxHintDistance * MaxHintDistance; ++v)
                roots[v] = static_cast<uint8_t>(r);
        ready = true;
    }
    return roots;
}

// The pixels of row y within distance `radius` of (cx, cy), clipped to the board.
bool DiscRow(int cx, int cy, int radius, int y, int& left, int& right) {
    const int dy = y - cy;
    if (radius < 0 || dy * dy > radius * radius) return false;
    const int w = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
    left = cx - w < 0 ? 0 : cx - w;
    right = cx + w >= BoardWidth ? BoardWidth - 1 : cx + w;
    return left <= right;
}

// The pixels of row y a pixel in from the edges of a convex outline, clipped to the board.
bool PolygonRow(const TFigure& f, int y, int& left, int& right) {
    double lo = BoardWidth, hi = -1;
    for (int k = 0; k < f.Sides; ++k) {
        const TPoint a = f.Outline[k], b = f.Outline[k + 1];
        if (a.y == b.y || (y < a.y && y < b.y) || (y > a.y && y > b.y)) continue;
        const double x = a.x + (b.x - a.x) * static_cast<double>(y - a.y) / (b.y - a.y);
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    left = static_cast<int>(std::ceil(lo)) + 1;
    right = static_cast<int>(std::floor(hi)) - 1;
    left = left < 0 ? 0 : left;
    right = right >= BoardWidth ? BoardWidth - 1 : right;
    return left <= right;
}

// Pixels inside the figure ask it first; pixels around it, up to `halo` beyond its
// circumscribed circle, ask it first unless they lie nearer another figure's rim.
void Hint(int index, int halo) {
    const TFigure& f = FigureTable[index];
    if (index >= HintedEntries || f.Sides == 1 || f.Radius <= 0 || f.Radius > MaxHintRadius) return;
    const int outer = f.Radius + (halo < MaxHalo ? halo : MaxHalo);
    const uint8_t* roots = SquareRoots();
    for (int y = f.CenterY - outer; y <= f.CenterY + outer; ++y) {
        int left, right;
        if (y < 0 || y >= BoardHeight || !DiscRow(f.CenterX, f.CenterY, outer, y, left, right)) continue;
        uint8_t* hint = askFirst[y];
        uint8_t* gap = gapToRim[y];
        int inLeft, inRight;
        const bool inside = f.Sides == 0 ? DiscRow(f.CenterX, f.CenterY, f.Radius - 1, y, inLeft, inRight)
                                         : PolygonRow(f, y, inLeft, inRight);
        if (inside) {
            std::memset(hint + inLeft, index, static_cast<size_t>(inRight - inLeft + 1));
            std::memset(gap + inLeft, 0, static_cast<size_t>(inRight - inLeft + 1));
        } else {
            inLeft = right + 1, inRight = right;
        }
        const int dy2 = (y - f.CenterY) * (y - f.CenterY);
        auto around = [&](int from, int to) {
            for (int x = from; x <= to; ++x) {
                const int d2 = (x - f.CenterX) * (x - f.CenterX) + dy2;
                if (d2 >= outer * outer) continue;
                // At least 1: a pixel beside the inside rows is no nearer than that.
                const int g = roots[d2] - f.Radius + 1;
                const uint8_t within = static_cast<uint8_t>(g < 1 ? 1 : g);
                if (within < gap[x]) gap[x] = within, hint[x] = static_cast<uint8_t>(index);
            }
        };
        around(left, inLeft - 1);
        around(inRight + 1, right);
    }
}

bool InBoard(TPoint p) { return p.x >= 0 && p.y >= 0 && p.x < BoardWidth && p.y < BoardHeight; }

int AskFirst(TPoint centre) { return InBoard(centre) ? askFirst[centre.y][centre.x] : NoHint; }

// Makes reaches and hints anew from the table as it stands.
void Survey(int halo) {
    ClearHints();
    for (int i = 0; i < FigureCount; ++i) {
        reaches[i] = ReachOf(FigureTable[i]);
        Hint(i, halo);
    }
}

// Does any table entry overlap the candidate? The one question generation asks. `first`
// is AskFirst of its centre.
bool OverlapsTable(const TFigure& candidate, int first) {
    if (first < FigureCount && FiguresOverlap(candidate, FigureTable[first])) return true;
    const TPoint centre = CenterOf(candidate);
    const int32_t reach = ReachRadiusOfBuilt(candidate);
    for (int i = FigureCount - 1; i >= 0; --i) {
        if (i == first || (reach >= 0 && OutOfReach(centre, reach, reaches[i]))) continue;
        if (FiguresOverlap(candidate, FigureTable[i])) return true;
    }
    return false;
}

// The largest reach a candidate of this radius can have: that of a circle, or of a polygon
// whose truncated vertices stray outward.
int32_t ReachOfRadius(int radius) { return radius + ReachBeyondRadius; }

// Last resort once even the smallest radius has failed a full round of random centres:
// try every centre in reading order at rotation 0, drawing nothing. If none fits, the
// figure goes to the first centre that lies in no other figure, where it can still be
// clicked; only a board covered completely (which generation cannot produce) leaves it
// at the last centre tried.
void ScanForPlace(TFigure& candidate) {
    int freeX = -1, freeY = -1;
    for (int y = 0; y < BoardHeight; ++y) {
        for (int x = 0; x < BoardWidth; ++x) {
            candidate.CenterX = x;
            candidate.CenterY = y;
            BuildOutlineRotated(candidate, 0);
            if (!OverlapsTable(candidate, AskFirst({x, y}))) return;
            if (freeX < 0 && FigureAt({x, y}) == NoFigure) freeX = x, freeY = y;
        }
    }
    if (freeX >= 0) {
        candidate.CenterX = freeX;
        candidate.CenterY = freeY;
        BuildOutlineRotated(candidate, 0);
    }
}

void Store(const TFigure& candidate, int& white, const BoardHooks& hooks) {
    FigureTable[FigureCount] = candidate;
    FigureCount = FigureCount + 1;
    reaches[FigureCount - 1] = ReachOf(candidate);
    Hint(FigureCount - 1, ReachOfRadius(candidate.Radius));
    if (hooks.placed) hooks.placed(FigureTable[FigureCount - 1], white);
    white = white ^ 1;
}

// PlaceFigure over a table whose reaches and hints are up to date.
void PlaceSurveyed(int number, int& radius, int& white, const BoardHooks& hooks) {
    const int kind = RandomBelow(4) + 3;
    TFigure candidate{};
    candidate.Number = number;
    candidate.Sides = kind == 3 ? 0 : kind;
    if (radius < SmallestRadius) radius = SmallestRadius;

    // The first radius gets 10000 attempts and every later one 10001: the counter
    // restarts at 0 and the attempt that shrinks already uses the new radius.
    int attempts = 0;
    for (;;) {
        attempts = attempts + 1;
        if (attempts > AttemptsPerRadius) {
            attempts = 0;
            if (radius * 100 / 110 < SmallestRadius) {
                ScanForPlace(candidate);
                break;
            }
            radius = radius * 100 / 110;
        }
        ++attemptsMade;
        candidate.Radius = radius;
        candidate.CenterX = RandomBelow(BoardWidth);
        candidate.CenterY = RandomBelow(BoardHeight);
        // Looked up before the outline is built, so that the hint is on its way from
        // memory meanwhile.
        const int first = AskFirst(CenterOf(candidate));
        BuildOutline(candidate);
        if (!OverlapsTable(candidate, first)) break;
    }
    Store(candidate, white, hooks);
}

} // namespace

uint32_t CalendarSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

uint64_t PlacementAttempts() { return attemptsMade; }

void GenerateBoard(const BoardHooks& hooks) { GenerateBoard(hooks, CalendarSeconds()); }

void GenerateBoard(const BoardHooks& hooks, uint32_t seed) {
    SeedRandom(seed);
    SetWalls();
    if (hooks.clear) hooks.clear();

    int numbers[FiguresPerBoard];
    for (int i = 0; i < FiguresPerBoard; ++i) numbers[i] = i + 1;
    int remaining = FiguresPerBoard;
    int radius = 100;
    int white = Random15() & 1;
    Survey(ReachOfRadius(radius));

    for (int n = 0; n < FiguresPerBoard; ++n) {
        const int b = remaining;
        remaining = b - 1;
        const int j = RandomBelow(static_cast<uint32_t>(b));
        const int number = numbers[j];
        for (int k = j; k < remaining; ++k) numbers[k] = numbers[k + 1];

        PlaceSurveyed(number, radius, white, hooks);
        if (radius > 40) radius = radius * 100 / 150;
        if (hooks.progress) hooks.progress(remaining);
    }
    if (hooks.done) hooks.done();
}

void PlaceFigure(int number, int& radius, int& white, const BoardHooks& hooks) {
    // The caller may have filled the table by hand: survey it as it stands.
    Survey(ReachOfRadius(radius < SmallestRadius ? SmallestRadius : radius));
    PlaceSurveyed(number, radius, white, hooks);
}
