// SPDX-License-Identifier: MIT
// Paints a board while it is generated: each figure once, as it is placed, onto the
// visible surface, and its number onto one of two hidden masks that are combined into
// the board only when the last figure stands.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Figure.h"
#include "Generate.h"

// Image1 is the board the player sees. Imoji collects black digits on white for white
// figures, Nmoji white digits on black for black figures.
struct BoardSurfaces {
    Canvas& Image1;
    Canvas& Imoji;
    Canvas& Nmoji;
};

// Label size for figures of at least `minRadius`: the font in points, and half the width
// of one digit in pixels, by which the label is pulled left per digit to centre it.
struct LabelFont {
    int minRadius;
    int points;
    int halfDigitWidth;
};
inline constexpr LabelFont LabelFontTable[] = {
    {0, 7, 2},    {10, 8, 3},   {13, 12, 4},  {16, 19, 7},
    {25, 28, 10}, {35, 40, 13}, {50, 60, 20}, {70, 100, 33},
};
const LabelFont& LabelFontFor(int radius);

int DigitCount(int number);  // 1 below 10, 2 below 100, 3 below 1000, else 4

// Where the label's cell starts for a font `fontHeight` high (negative pixels): left of
// the centre by half a digit per digit, above it by half the height, halved toward zero.
TPoint LabelTopLeft(const TFigure& figure, const LabelFont& font, int fontHeight);

// Gray board, white Imoji, black Nmoji; each canvas keeps that brush afterwards, which is
// the cell colour of every label drawn on it.
void ClearSurfaces(BoardSurfaces& s);
// Pen and brush of Image1 become the figure's colour. Walls are never drawn.
void DrawFigure(Canvas& image1, const TFigure& figure, int white);
// The number in decimal on the figure's mask, never on the board itself.
void DrawNumberLabel(BoardSurfaces& s, const TFigure& figure, int white);
// Board AND Imoji darkens the digits of white figures; then XOR Nmoji flips the bits under
// the digits of black figures, black to white.
void ComposeBoard(BoardSurfaces& s);

// What the hooks have painted since the surfaces were last cleared, in order. The board is
// never painted from the table, so this is what lets the same board be painted again on
// new surfaces: those of another resolution, when the window moves to another screen in
// the middle of a game.
struct PaintRecord {
    struct Placed {
        TFigure figure;
        int white;
    };
    bool cleared = false;  // until the first clear, the surfaces are as they were made
    std::vector<Placed> placed;
    bool composed = false;
};

// Paints `record` onto `s` with the same calls, in the same order, as the hooks did; on
// surfaces made as the recorded ones were, the pictures come out the same to the bit.
// Surfaces never cleared are left as they are.
void PaintAgain(BoardSurfaces& s, const PaintRecord& record);

// A part of the board in board pixels; right and bottom are exclusive.
struct BoardArea {
    int left, top, right, bottom;
    bool operator==(const BoardArea&) const = default;
};

// The board pixels DrawFigure may change for `figure`, within a board of `width` by
// `height`: its outline's box with its last column and row, where the pen stands, and one
// pixel more on every side for the rounding of a finer screen's device pixels.
BoardArea FigureArea(const TFigure& figure, int width, int height);

// The painter's side of generation: clear = ClearSurfaces; placed = DrawFigure,
// DrawNumberLabel, then repaintBoard(the figure's area); done = ComposeBoard then
// repaintBoard(the whole board). The first figure after a clear repaints the whole board:
// the clear itself shows nothing, and the gray field appears with that figure. Each hook
// also notes its work in `record` when one is given. The caller adds the progress hook.
// `s` and `record` must outlive the hooks.
BoardHooks PaintingHooks(BoardSurfaces& s, std::function<void(const BoardArea&)> repaintBoard,
                         PaintRecord* record = nullptr);
