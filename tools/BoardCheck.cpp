// SPDX-License-Identifier: MIT
#include "BoardCheck.h"

#include "Figure.h"
#include "Generate.h"
#include "Geometry.h"
#include "Overlap.h"

namespace {

std::string Entry(int i) { return "entry " + std::to_string(i); }

std::string CheckCount() {
    if (FigureCount != WallCount + FiguresPerBoard)
        return std::to_string(FigureCount) + " entries instead of " +
               std::to_string(WallCount + FiguresPerBoard);
    for (int i = 0; i < WallCount; ++i)
        if (FigureTable[i].Sides != 1) return Entry(i) + " is no wall";
    for (int i = WallCount; i < FigureCount; ++i)
        if (FigureTable[i].Sides == 1) return Entry(i) + " is a wall among the figures";
    return {};
}

// Numbers in range and without repeats make a permutation only because CheckCount requires exactly
// FiguresPerBoard figures.
std::string CheckNumbers() {
    // Holds the entry that first carried each number. Zero can mean "not seen" because entry 0 is
    // a wall and the loop starts past the walls.
    int seen[FiguresPerBoard + 1] = {};
    for (int i = WallCount; i < FigureCount; ++i) {
        const int n = FigureTable[i].Number;
        // Must come before the lookup in `seen`, which has slots only up to FiguresPerBoard.
        if (n < 1 || n > FiguresPerBoard) return Entry(i) + " has number " + std::to_string(n);
        if (seen[n])
            return "number " + std::to_string(n) + " on entries " + std::to_string(seen[n]) +
                   " and " + std::to_string(i);
        seen[n] = i;
    }
    return {};
}

// Equal neighbours pass: 40, 40, 39 is accepted, while 40, 41 is reported at the second entry.
std::string CheckRadii() {
    if (FigureTable[WallCount].Radius > 100)
        return "first radius " + std::to_string(FigureTable[WallCount].Radius);
    for (int i = WallCount + 1; i < FigureCount; ++i)
        if (FigureTable[i].Radius > FigureTable[i - 1].Radius)
            return "radius grows from " + std::to_string(FigureTable[i - 1].Radius) + " to " +
                   std::to_string(FigureTable[i].Radius) + " at " + Entry(i);
    return {};
}

std::string CheckColours(const std::vector<int>& colours) {
    if (colours.size() != FiguresPerBoard)
        return std::to_string(colours.size()) + " figures painted";
    // Colours are counted from the first figure, entries from the first wall: with four walls,
    // colours[5] belongs to entry 9. Either colour may come first.
    for (size_t i = 0; i < colours.size(); ++i) {
        if (colours[i] != 0 && colours[i] != 1) return "colour " + std::to_string(colours[i]);
        if (i > 0 && colours[i] == colours[i - 1])
            return "colours do not alternate at " + Entry(static_cast<int>(i) + WallCount);
    }
    return {};
}

std::string CheckOverlaps() {
    // Each figure is tested against the entries before it, so every pair with a figure in it is
    // tested once and walls are never tested against each other.
    for (int k = WallCount; k < FigureCount; ++k)
        for (int i = 0; i < k; ++i)
            if (FiguresOverlap(FigureTable[k], FigureTable[i]))
                return Entry(k) + (i < WallCount ? " overlaps wall " : " overlaps entry ") +
                       std::to_string(i);
    return {};
}

// A click at the centre finds the figure, or at some other board point within its
// circumscribed square.
bool Clickable(int index) {
    const TFigure& f = FigureTable[index];
    // One lookup usually spares the scan, which for radius 10 covers up to 21 x 21 = 441 points.
    if (FigureAt(CenterOf(f)) == index) return true;
    for (int y = f.CenterY - f.Radius; y <= f.CenterY + f.Radius; ++y)
        for (int x = f.CenterX - f.Radius; x <= f.CenterX + f.Radius; ++x)
            if (x >= 0 && y >= 0 && x < BoardWidth && y < BoardHeight && FigureAt({x, y}) == index)
                return true;
    return false;
}

std::string CheckClicks() {
    for (int i = WallCount; i < FigureCount; ++i)
        if (!Clickable(i)) return "no click finds " + Entry(i);
    return {};
}

}  // namespace

std::string CheckTable(const std::vector<int>& colours) {
    // The list is built whole before the loop starts, so all four checks run whatever the first
    // one finds; their order only decides which fault is told.
    for (const std::string& fault :
         {CheckCount(), CheckNumbers(), CheckRadii(), CheckColours(colours)})
        if (!fault.empty()) return fault;
    // The costlier checks only on a table whose shape is right.
    std::string fault = CheckOverlaps();
    return fault.empty() ? CheckClicks() : fault;
}

std::string CheckBoard(uint32_t seed) {
    std::vector<int> colours;
    BoardHooks hooks;
    // The table is checked without its paint colours, so they are gathered here as the figures are
    // placed; CheckTable needs them in table order.
    hooks.placed = [&](const TFigure&, int white) { colours.push_back(white); };
    GenerateBoard(hooks, seed);
    return CheckTable(colours);
}
