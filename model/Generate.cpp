#include "Generate.h"

#include <ctime>

#include "Geometry.h"
#include "Overlap.h"

namespace {

bool OverlapsTable(const TFigure& candidate) {
    for (int i = 0; i < FigureCount; ++i)
        if (FiguresOverlap(candidate, FigureTable[i])) return true;
    return false;
}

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
            if (!OverlapsTable(candidate)) return;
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
    if (hooks.placed) hooks.placed(FigureTable[FigureCount - 1], white);
    white = white ^ 1;
}

} // namespace

uint32_t CalendarSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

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

    for (int n = 0; n < FiguresPerBoard; ++n) {
        const int b = remaining;
        remaining = b - 1;
        const int j = RandomBelow(static_cast<uint32_t>(b));
        const int number = numbers[j];
        for (int k = j; k < remaining; ++k) numbers[k] = numbers[k + 1];

        PlaceFigure(number, radius, white, hooks);
        if (radius > 40) radius = radius * 100 / 150;
        if (hooks.progress) hooks.progress(remaining);
    }
    if (hooks.done) hooks.done();
}

void PlaceFigure(int number, int& radius, int& white, const BoardHooks& hooks) {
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
        candidate.Radius = radius;
        candidate.CenterX = RandomBelow(BoardWidth);
        candidate.CenterY = RandomBelow(BoardHeight);
        BuildOutline(candidate);
        if (!OverlapsTable(candidate)) break;
    }
    Store(candidate, white, hooks);
}
