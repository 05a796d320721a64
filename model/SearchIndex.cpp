// SPDX-License-Identifier: MIT
#include "SearchIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Geometry.h"

namespace {

// How far beyond its circumscribed circle a figure is asked first: past that the other
// entries are asked in turn anyway, and a wider ring costs more to draw than it saves.
constexpr int MaxHalo = 20;
constexpr int MaxHintRadius = 100;

// Around a figure of radius r, how far each pixel of the square of side 2 (r + MaxHalo) + 1
// centred on it lies outside its circumscribed circle, in whole pixels and at least 1 (the
// figure's own pixels get 0 from its outline); UINT8_MAX beyond the halo.
struct Ring {
    int outer = 0;
    std::vector<uint8_t> gaps;  // row by row
};

// Every radius a hint is drawn for, made by the first search and never changed after:
// 2.3 MB, the truncated distances taken once from one quarter-plane.
struct RingTable {
    Ring of[MaxHintRadius + 1];
    RingTable();
};

RingTable::RingTable() {
    constexpr int Reach = MaxHintRadius + MaxHalo;
    std::vector<uint8_t> distance(static_cast<size_t>((Reach + 1) * (Reach + 1)));
    for (int dy = 0; dy <= Reach; ++dy)
        for (int dx = 0; dx <= Reach; ++dx)
            distance[static_cast<size_t>(dy * (Reach + 1) + dx)] = static_cast<uint8_t>(
                std::min(255, static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)))));
    for (int radius = 0; radius <= MaxHintRadius; ++radius) {
        Ring& ring = of[radius];
        ring.outer = radius + MaxHalo;
        const int side = 2 * ring.outer + 1;
        ring.gaps.resize(static_cast<size_t>(side * side));
        for (int dy = -ring.outer; dy <= ring.outer; ++dy)
            for (int dx = -ring.outer; dx <= ring.outer; ++dx) {
                const int d =
                    distance[static_cast<size_t>(std::abs(dy) * (Reach + 1) + std::abs(dx))];
                const int g = d < ring.outer ? std::max(1, d - radius + 1) : UINT8_MAX;
                ring.gaps[static_cast<size_t>((dy + ring.outer) * side + dx + ring.outer)] =
                    static_cast<uint8_t>(g);
            }
    }
}

const Ring& RingOf(int radius) {
    static const RingTable table;
    return table.of[radius];
}

// Where `gaps` are nearer than what the pixels hold, they take them and ask `index` first,
// 16 pixels at a time (a ring holds thousands), written as vector operations: a loop left
// to the vectoriser is unrolled byte by byte at -O3 before the vectoriser runs, and never
// vectorised at -Os. Targets without vector registers get the same operations on words.
// The vectors stay inside (passed or returned, they would change the calling convention
// where there are none), read and written through a type that may lie at any address and
// alias the bytes: a fortified memcpy (_FORTIFY_SOURCE) weighed enough to keep this out
// of line.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using AnyBytes16 = uint8_t __attribute__((vector_size(16), aligned(1), may_alias));

void TakeNearer16(const uint8_t* gaps, uint8_t* gap, uint8_t* hint, uint8_t index) {
    const Bytes16 ring = *reinterpret_cast<const AnyBytes16*>(gaps);
    const Bytes16 held = *reinterpret_cast<const AnyBytes16*>(gap);
    const Bytes16 asked = *reinterpret_cast<const AnyBytes16*>(hint);
    const auto nearer = reinterpret_cast<Bytes16>(ring < held);  // 0xFF or 0 per pixel
    *reinterpret_cast<AnyBytes16*>(gap) = ring < held ? ring : held;
    *reinterpret_cast<AnyBytes16*>(hint) = (nearer & index) | (asked & ~nearer);
}

// A row of 16 pixels or more ends with a block that overlaps the one before, in place of
// a pixel-by-pixel tail whose every comparison is a branch the predictor guesses: taking
// the nearer gaps twice leaves what taking them once does.
void TakeNearer(const uint8_t* gaps, uint8_t* gap, uint8_t* hint, int count, uint8_t index) {
    if (count < 16) {
        for (int x = 0; x < count; ++x)
            if (gaps[x] < gap[x]) gap[x] = gaps[x], hint[x] = index;
        return;
    }
    int x = 0;
    for (; x + 16 <= count; x += 16) TakeNearer16(gaps + x, gap + x, hint + x, index);
    if (x < count) TakeNearer16(gaps + count - 16, gap + count - 16, hint + count - 16, index);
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

}  // namespace

SearchIndex::SearchIndex(const Game& game) : game(game) {
    std::memset(askFirst, NoHint, sizeof askFirst);
    std::memset(gapToRim, UINT8_MAX, sizeof gapToRim);
    std::memset(sureLoss, 0, sizeof sureLoss);
    for (int i = 0; i < game.FigureCount; ++i) AddEntry(i);
}

void SearchIndex::AddEntry(int index) {
    const TFigure& f = game.FigureTable[index];
    reaches[index] = ReachOf(f);
    if (f.Sides == 1 && index < HintedEntries)
        HintWall(index);
    else
        Hint(index);
    MarkSureLoss(f);
}

// Pixels inside the figure ask it first; pixels around it, up to MaxHalo beyond its
// circumscribed circle, ask it first unless they lie nearer another figure's rim.
void SearchIndex::Hint(int index) {
    // Copies: the byte stores below may alias anything, and the figure and ring would be
    // read from memory again on every row.
    const TFigure f = game.FigureTable[index];
    if (index >= HintedEntries || f.Sides == 1 || f.Radius <= 0 || f.Radius > MaxHintRadius) return;
    const Ring& ring = RingOf(f.Radius);
    const int outer = ring.outer;
    const uint8_t* const ringGaps = ring.gaps.data();
    const int side = 2 * outer + 1;
    const int left = std::max(0, f.CenterX - outer);
    const int right = std::min(BoardWidth - 1, f.CenterX + outer);
    if (left > right) return;  // off the board
    for (int y = std::max(0, f.CenterY - outer); y <= std::min(BoardHeight - 1, f.CenterY + outer);
         ++y) {
        const uint8_t* gaps = ringGaps + static_cast<size_t>((y - f.CenterY + outer) * side + left -
                                                             f.CenterX + outer);
        TakeNearer(gaps, gapToRim[y] + left, askFirst[y] + left, right - left + 1,
                   static_cast<uint8_t>(index));
        int inLeft, inRight;
        const bool inside = f.Sides == 0
                                ? DiscRow(f.CenterX, f.CenterY, f.Radius - 1, y, inLeft, inRight)
                                : PolygonRow(f, y, inLeft, inRight);
        if (!inside) continue;
        std::memset(askFirst[y] + inLeft, index, static_cast<size_t>(inRight - inLeft + 1));
        std::memset(gapToRim[y] + inLeft, 0, static_cast<size_t>(inRight - inLeft + 1));
    }
}

// Pixels near a wall ask it first unless they lie nearer a figure's rim. Only walls along
// a row or a column get hints; any other would be asked in turn.
void SearchIndex::HintWall(int index) {
    const Reach& r = reaches[index];
    const EdgeLine& e = r.line;
    if (r.kind != Reach::HalfPlane || e.length == 0 || (e.a != 0 && e.b != 0)) return;
    const int band = MaxHalo;
    // Board pixels lie on the outer side, s > 0, at distance s / length from the line.
    auto gap = [&](int s) { return s > 0 && s <= band * e.length ? s / e.length + 1 : 0; };
    if (e.b == 0) {
        for (int x = 0; x < BoardWidth; ++x) {
            const int g = gap(e.a * x - e.c);
            if (g == 0) continue;
            for (int y = 0; y < BoardHeight; ++y)
                if (g < gapToRim[y][x])
                    gapToRim[y][x] = static_cast<uint8_t>(g),
                    askFirst[y][x] = static_cast<uint8_t>(index);
        }
    } else {
        for (int y = 0; y < BoardHeight; ++y) {
            const int g = gap(e.b * y - e.c);
            if (g == 0) continue;
            for (int x = 0; x < BoardWidth; ++x)
                if (g < gapToRim[y][x])
                    gapToRim[y][x] = static_cast<uint8_t>(g),
                    askFirst[y][x] = static_cast<uint8_t>(index);
        }
    }
}

// The points a figure counts as inside form a convex set (an intersection of closed
// half-planes, or a disc), so a row span whose two ends are inside lies inside whole: only
// the ends are asked, whatever shape the outline has.
void SearchIndex::MarkSureLoss(const TFigure& f) {
    if (f.Sides == 1 || f.Radius <= 0) return;
    const uint8_t bit = f.Sides == 0 ? InCircle : InPolygon;
    const int reach = f.Radius + 1;  // truncated vertices stray by less than a pixel
    for (int y = std::max(0, f.CenterY - reach); y <= std::min(BoardHeight - 1, f.CenterY + reach);
         ++y) {
        int left, right;
        const bool span = f.Sides == 0 ? DiscRow(f.CenterX, f.CenterY, f.Radius - 1, y, left, right)
                                       : PolygonRow(f, y, left, right);
        if (!span || !PointInFigure(f, {left, y}) || !PointInFigure(f, {right, y})) continue;
        for (int x = left; x <= right; ++x) sureLoss[y][x] |= bit;
    }
}

// The entries after the one asked first, newest first, those out of reach skipped. Out of
// line: rarely needed, and its registers would weigh on every attempt.
[[gnu::noinline]] bool SearchIndex::OverlapsOthers(const TFigure& candidate, int first) const {
    const TPoint centre = CenterOf(candidate);
    const int32_t reach = ReachRadiusOfBuilt(candidate);
    for (int i = game.FigureCount - 1; i >= 0; --i) {
        if (i == first || (reach >= 0 && OutOfReach(centre, reach, reaches[i]))) continue;
        if (FiguresOverlap(candidate, game.FigureTable[i])) return true;
    }
    return false;
}
