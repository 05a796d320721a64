// SPDX-License-Identifier: MIT
#include "BoardCheck.h"

#include "Geometry.h"
#include "Overlap.h"

namespace {

// Checks a board's table with a chain of small tests, each returning an empty string when it finds
// nothing wrong and a one-line fault otherwise. CheckBoard generates the board and gathers the
// colours through the placed hook, since CheckTable takes them separately from the table.
// CheckTable then reports the first fault in a fixed order, with the costly pair and pixel scans
// last.
std::string Entry(int i) { return "entry " + std::to_string(i); }

std::string CheckCount(const Game& game) {
    if (game.FigureCount != WallCount + FiguresPerBoard)
        return std::to_string(game.FigureCount) + " entries instead of " +
               std::to_string(WallCount + FiguresPerBoard);
    for (int i = 0; i < WallCount; ++i)
        if (game.FigureTable[i].Sides != 1) return Entry(i) + " is no wall";
    for (int i = WallCount; i < game.FigureCount; ++i)
        if (game.FigureTable[i].Sides == 1) return Entry(i) + " is a wall among the figures";
    return {};
}

std::string CheckNumbers(const Game& game) {
    int seen[FiguresPerBoard + 1] = {};
    for (int i = WallCount; i < game.FigureCount; ++i) {
        const int n = game.FigureTable[i].Number;
        if (n < 1 || n > FiguresPerBoard) return Entry(i) + " has number " + std::to_string(n);
        // A slot holds the entry that took the number; 0 can mean free because figures come after
        // the walls. Given CheckCount's total, no repeat and none out of range also means none is
        // missing.
        if (seen[n])
            return "number " + std::to_string(n) + " on entries " + std::to_string(seen[n]) +
                   " and " + std::to_string(i);
        seen[n] = i;
    }
    return {};
}

// Sizes only ever shrink, from the first figure on.
std::string CheckRadii(const Game& game) {
    if (game.FigureTable[WallCount].Radius > StartingRadius)
        return "first radius " + std::to_string(game.FigureTable[WallCount].Radius);
    // Equal neighbours pass: radii 30, 30, 28 are accepted, 28 followed by 29 is a fault.
    for (int i = WallCount + 1; i < game.FigureCount; ++i)
        if (game.FigureTable[i].Radius > game.FigureTable[i - 1].Radius)
            return "radius grows from " + std::to_string(game.FigureTable[i - 1].Radius) + " to " +
                   std::to_string(game.FigureTable[i].Radius) + " at " + Entry(i);
    return {};
}

std::string CheckColours(const std::vector<int>& colours) {
    if (colours.size() != FiguresPerBoard)
        return std::to_string(colours.size()) + " figures painted";
    for (size_t i = 0; i < colours.size(); ++i) {
        if (colours[i] != 0 && colours[i] != 1) return "colour " + std::to_string(colours[i]);
        // Colours are indexed in placing order, without the walls: 1, 0, 0 fails at i = 2, which
        // is entry WallCount + 2.
        if (i > 0 && colours[i] == colours[i - 1])
            return "colours do not alternate at " + Entry(static_cast<int>(i) + WallCount);
    }
    return {};
}

std::string CheckOverlaps(const Game& game) {
    // Each pair is asked once, the later entry first; walls are never compared with one another.
    for (int k = WallCount; k < game.FigureCount; ++k)
        for (int i = 0; i < k; ++i)
            if (FiguresOverlap(game.FigureTable[k], game.FigureTable[i]))
                return Entry(k) + (i < WallCount ? " overlaps wall " : " overlaps entry ") +
                       std::to_string(i);
    return {};
}

std::string CheckClicks(const Game& game) {
    for (int i = WallCount; i < game.FigureCount; ++i)
        if (ClickPointOf(game, i).x < 0) return "no click finds " + Entry(i);
    return {};
}

}  // namespace

TPoint ClickPointOf(const Game& game, int index) {
    const TFigure& f = game.FigureTable[index];
    if (game.FigureAt(CenterOf(f)) == index) return CenterOf(f);
    // The square may reach past the board: centre x 1 with radius 3 starts at -2, and the bounds
    // test skips such pixels before FigureAt is asked.
    for (int y = f.CenterY - f.Radius; y <= f.CenterY + f.Radius; ++y)
        for (int x = f.CenterX - f.Radius; x <= f.CenterX + f.Radius; ++x)
            if (x >= 0 && y >= 0 && x < BoardWidth && y < BoardHeight &&
                game.FigureAt({x, y}) == index)
                return {x, y};
    return {-1, -1};
}

std::string CheckTable(const Game& game, const std::vector<int>& colours) {
    // The list is built before the loop starts, so all four checks run even when the first finds a
    // fault; none may rely on an earlier one having passed.
    for (const std::string& fault :
         {CheckCount(game), CheckNumbers(game), CheckRadii(game), CheckColours(colours)})
        if (!fault.empty()) return fault;
    // Overlaps and clicks cost every pair of figures and every pixel of each: a sweep
    // spends that only on a table whose count, numbers and sizes are sound.
    std::string fault = CheckOverlaps(game);
    return fault.empty() ? CheckClicks(game) : fault;
}

std::string CheckBoard(Game& game, uint32_t seed) {
    std::vector<int> colours;
    BoardHooks hooks;
    hooks.placed = [&](const TFigure&, int white) { colours.push_back(white); };
    game.GenerateBoard(hooks, seed);
    return CheckTable(game, colours);
}
