// SPDX-License-Identifier: MIT
// One game: the table of the board on the screen, the random source that filled it, and
// the state of play on it. Everything the model remembers between two calls lives here,
// so two games never share anything and a fresh object is a fresh program.
#pragma once

#include <cstdint>

#include "Figure.h"
#include "Generate.h"
#include "Geometry.h"
#include "Play.h"

struct Game {
    // Zero-filled, as at program start: before the first Start no click finds a figure.
    TFigure FigureTable[FigureCapacity]{};
    int FigureCount = 0;
    RandomSource Random;

    // 0 before the first game, 1..100 while playing, 101 once the game is complete.
    int NextNumber = 0;
    // Table index of the figure of the last correct click, -1 for none.
    int LastHitIndex = -1;
    int ElapsedSeconds = 0;

    // Entries 0..3 become the walls; FigureCount becomes 4.
    void SetWalls();
    // The first table entry (in table order) containing P, or NoFigure.
    int FigureAt(TPoint p) const;

    // Seeds from the calendar clock: two Starts within one second give the same board.
    void GenerateBoard(const BoardHooks& hooks = {});
    void GenerateBoard(const BoardHooks& hooks, uint32_t seed);
    // Stores one figure numbered `number` at a random free place. `radius` and `white` are
    // the caller's running values: the search may shrink the radius for good, and the
    // colour flips after the figure is stored.
    void PlaceFigure(int number, int& radius, int& white, const BoardHooks& hooks = {});
    // Candidates tried by this game's searches so far: what benchmarks divide by.
    uint64_t PlacementAttempts() const { return attemptsMade; }

    void BeginPlay();
    // x, y in board pixels; points off the 480 by 420 board are ignored.
    ClickOutcome ResolveClick(MouseButton button, int x, int y);
    int Tick();

  private:
    uint64_t attemptsMade = 0;
    // Kept from board to board: a slice made for one board serves all later ones.
    OutlineTablesPtr outlines = MakeOutlineTables();
};
