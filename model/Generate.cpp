#include "Generate.h"

#include <ctime>

#include "Geometry.h"
#include "Overlap.h"

namespace {

uint64_t attemptsMade = 0;

// --- Where to look ----------------------------------------------------------------------
//
// A candidate is rejected as soon as any table entry overlaps it, so the search only
// needs the entries that could. The board is cut into cells of 16 by 16 centres; each cell
// lists the entries that OutOfReach cannot rule out for a candidate centred anywhere in it
// whose reach is at most `candidateRadius`. Entries that reach everywhere are in every
// list. Within a list, an entry whose reach is a disc is still skipped when that disc and
// the candidate's are apart. A list that would overflow marks its cell for a plain scan.

constexpr int CellShift = 4;
constexpr int CellSize = 1 << CellShift;
constexpr int Columns = (BoardWidth + CellSize - 1) / CellSize;
constexpr int Rows = (BoardHeight + CellSize - 1) / CellSize;
constexpr int CellSlots = 14;
constexpr uint8_t Crowded = 0xFF;

// Entry indexes fill `slots` from the front, walls from the back: walls come last, as
// they rarely decide and take the longest to rule out. 16 bytes, so that the cells of the
// whole board stay in the nearest cache.
struct Cell {
    uint8_t figures;  // or Crowded
    uint8_t walls;
    uint8_t slots[CellSlots];
};

struct SearchGrid {
    int32_t candidateRadius = 0;
    Reach reach[FigureCapacity];
    Cell cells[Rows][Columns];
};

SearchGrid grid;

CentreBox CellBox(int row, int column) {
    const int32_t left = column * CellSize, top = row * CellSize;
    return {left, top, left + CellSize - 1, top + CellSize - 1};
}

int Clamp(int64_t v, int last) { return v < 0 ? 0 : v > last ? last : static_cast<int>(v); }

void AddToCell(Cell& cell, int index, bool wall) {
    if (cell.figures == Crowded) return;
    if (cell.figures + cell.walls == CellSlots || index > UINT8_MAX) {
        cell.figures = Crowded;
    } else if (wall) {
        cell.slots[CellSlots - 1 - cell.walls++] = static_cast<uint8_t>(index);
    } else {
        cell.slots[cell.figures++] = static_cast<uint8_t>(index);
    }
}

void List(int index) {
    const Reach& reach = grid.reach[index] = ReachOf(FigureTable[index]);
    // Cells beyond the square around a disc reach are out of reach: no need to ask.
    int firstRow = 0, lastRow = Rows - 1, firstColumn = 0, lastColumn = Columns - 1;
    if (reach.kind == Reach::Disc) {
        const int64_t sum = int64_t{grid.candidateRadius} + reach.radius;
        firstColumn = Clamp((reach.centre.x - sum) >> CellShift, Columns - 1);
        lastColumn = Clamp((reach.centre.x + sum) >> CellShift, Columns - 1);
        firstRow = Clamp((reach.centre.y - sum) >> CellShift, Rows - 1);
        lastRow = Clamp((reach.centre.y + sum) >> CellShift, Rows - 1);
    }
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (!OutOfReach(CellBox(row, column), grid.candidateRadius, reach))
                AddToCell(grid.cells[row][column], index, reach.kind == Reach::HalfPlane);
}

// Lists the whole table anew for candidates of reach up to `candidateRadius`.
void ListTable(int32_t candidateRadius) {
    grid.candidateRadius = candidateRadius;
    for (auto& row : grid.cells)
        for (Cell& cell : row) cell.figures = 0, cell.walls = 0;
    for (int i = 0; i < FigureCount; ++i) List(i);
}

bool OverlapsAnyEntry(const TFigure& candidate) {
    for (int i = 0; i < FigureCount; ++i)
        if (FiguresOverlap(candidate, FigureTable[i])) return true;
    return false;
}

bool InBoard(TPoint p) { return p.x >= 0 && p.y >= 0 && p.x < BoardWidth && p.y < BoardHeight; }

// Does any table entry overlap the candidate? The one question generation asks.
bool OverlapsTable(const TFigure& candidate) {
    const TPoint centre = CenterOf(candidate);
    const int32_t reach = ReachRadiusOfBuilt(candidate);
    if (reach < 0 || reach > grid.candidateRadius || !InBoard(centre)) return OverlapsAnyEntry(candidate);
    const Cell& cell = grid.cells[centre.y >> CellShift][centre.x >> CellShift];
    if (cell.figures == Crowded) return OverlapsAnyEntry(candidate);
    const int listed = cell.figures + cell.walls;
    for (int k = 0; k < listed; ++k) {
        const int i = cell.slots[k < cell.figures ? k : CellSlots - listed + k];
        if (!OutOfReach(centre, reach, grid.reach[i]) && FiguresOverlap(candidate, FigureTable[i])) return true;
    }
    return false;
}

// The largest reach a candidate of this radius can have: that of a circle, or of a polygon
// whose truncated vertices stray outward.
int32_t ReachOfRadius(int radius) { return radius + 2; }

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
    List(FigureCount - 1);
    if (hooks.placed) hooks.placed(FigureTable[FigureCount - 1], white);
    white = white ^ 1;
}

// The lists were made for larger candidates than those of `radius`: still right, only
// longer than needed. Make them anew once they are much too long.
void Tighten(int radius) {
    if (ReachOfRadius(radius) * 4 < grid.candidateRadius * 3) ListTable(ReachOfRadius(radius));
}

void PlaceListed(int number, int& radius, int& white, const BoardHooks& hooks) {
    const int kind = RandomBelow(4) + 3;
    TFigure candidate{};
    candidate.Number = number;
    candidate.Sides = kind == 3 ? 0 : kind;
    if (radius < SmallestRadius) radius = SmallestRadius;
    Tighten(radius);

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
            Tighten(radius);
        }
        ++attemptsMade;
        candidate.Radius = radius;
        candidate.CenterX = RandomBelow(BoardWidth);
        candidate.CenterY = RandomBelow(BoardHeight);
        BuildOutline(candidate);
        if (!OverlapsTable(candidate)) break;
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
    ListTable(ReachOfRadius(radius));

    for (int n = 0; n < FiguresPerBoard; ++n) {
        const int b = remaining;
        remaining = b - 1;
        const int j = RandomBelow(static_cast<uint32_t>(b));
        const int number = numbers[j];
        for (int k = j; k < remaining; ++k) numbers[k] = numbers[k + 1];

        PlaceListed(number, radius, white, hooks);
        if (radius > 40) radius = radius * 100 / 150;
        if (hooks.progress) hooks.progress(remaining);
    }
    if (hooks.done) hooks.done();
}

void PlaceFigure(int number, int& radius, int& white, const BoardHooks& hooks) {
    // The caller may have filled the table by hand: list it as it stands.
    ListTable(ReachOfRadius(radius < SmallestRadius ? SmallestRadius : radius));
    PlaceListed(number, radius, white, hooks);
}
