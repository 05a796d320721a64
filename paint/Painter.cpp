// SPDX-License-Identifier: MIT
#include "Painter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// Turns the steps of board generation into drawing. PaintingHooks hands out callbacks: clear
// prepares the three surfaces, placed draws a figure on the board and its number on a mask, and
// done merges the masks into the board. The clear has to come first, because it lays the mask
// backgrounds that the merge relies on. PaintAgain replays a PaintRecord through the same drawing
// functions, so a change to them reaches both paths.
const LabelFont& LabelFontFor(int radius) {
    const LabelFont* chosen = &LabelFontTable[0];
    // The last row that fits wins, so the table must stay sorted by minRadius: radius 20 passes
    // the rows for 0, 10, 13 and 16 and gets 19 points.
    for (const LabelFont& row : LabelFontTable)
        if (radius >= row.minRadius) chosen = &row;
    return *chosen;
}

int DigitCount(int number) {
    if (number < 10) return 1;
    if (number < 100) return 2;
    if (number < 1000) return 3;
    return 4;
}

TPoint LabelTopLeft(const TFigure& figure, const LabelFont& font, int fontHeight) {
    const int half = fontHeight / 2;  // C++ division truncates toward zero: -37 / 2 = -18
    // Number 42 on a radius of 20 uses 19 points, height -25, half digit 7: the cell starts 14
    // pixels left of the centre and 12 above it.
    return {figure.CenterX - font.halfDigitWidth * DigitCount(figure.Number),
            figure.CenterY - std::abs(half)};
}

void ClearSurfaces(BoardSurfaces& s) {
    const auto fillWith = [](Canvas& canvas, TColor color) {
        canvas.SetBrushColor(color);
        canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
    };
    fillWith(s.Image1, clGray);
    // Each mask starts in the colour that changes nothing when merged: AND with white and XOR with
    // black both leave the board pixel as it is.
    fillWith(s.Imoji, clWhite);
    fillWith(s.Nmoji, clBlack);
}

void DrawFigure(Canvas& image1, const TFigure& figure, int white) {
    if (figure.Sides == 1) return;
    const TColor color = white ? clWhite : clBlack;
    image1.SetPenColor(color);
    image1.SetBrushColor(color);
    if (figure.Sides == 0) {
        // A circle keeps its centre in Outline[0].
        const TPoint c = figure.Outline[0];
        const int r = figure.Radius;
        image1.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
    } else {
        image1.Polygon(figure.Outline, figure.Sides);
    }
}

void DrawNumberLabel(BoardSurfaces& s, const TFigure& figure, int white) {
    const LabelFont& font = LabelFontFor(figure.Radius);
    Canvas* mask = &s.Imoji;
    if (!white) {
        mask = &s.Nmoji;
        // TextOut fills the label's cell with the brush, so it must match the mask's background,
        // or the whole cell would flip on the board.
        mask->SetBrushColor(clBlack);
        mask->SetFontColor(clWhite);
    }
    mask->SetFontSize(font.points);
    const TPoint at = LabelTopLeft(figure, font, mask->FontHeight());
    mask->TextOut(at.x, at.y, std::to_string(figure.Number));
}

void ComposeBoard(BoardSurfaces& s) {
    s.Image1.CopyFrom(s.Imoji, CopyMode::SrcAnd);
    // XOR undoes itself: composing twice without a clear would turn the digits of black figures
    // black again.
    s.Image1.CopyFrom(s.Nmoji, CopyMode::SrcInvert);
}

namespace {
// A placed figure: the figure on the board, its number on its mask.
void PaintPlaced(BoardSurfaces& s, const TFigure& figure, int white) {
    DrawFigure(s.Image1, figure, white);
    DrawNumberLabel(s, figure, white);
}
}  // namespace

void PaintAgain(BoardSurfaces& s, const PaintRecord& record) {
    if (!record.cleared) return;
    ClearSurfaces(s);
    for (const PaintRecord::Placed& placed : record.placed)
        PaintPlaced(s, placed.figure, placed.white);
    // A record taken in the middle of generation is not composed yet; its numbers stay on the
    // masks until the done hook runs.
    if (record.composed) ComposeBoard(s);
}

BoardArea FigureArea(const TFigure& figure, int width, int height) {
    int left, top, right, bottom;
    if (figure.Sides == 0) {
        const TPoint c = figure.Outline[0];
        // Centre x 100 and radius 10 give 90 and 110 here, and a returned area from 89 up to, but
        // not including, 112.
        left = c.x - figure.Radius;
        top = c.y - figure.Radius;
        right = c.x + figure.Radius;
        bottom = c.y + figure.Radius;
    } else {
        left = right = figure.Outline[0].x;
        top = bottom = figure.Outline[0].y;
        // Stops before Outline[Sides], the closing copy of the first vertex, which could not widen
        // the box.
        for (int i = 1; i < figure.Sides; ++i) {
            left = std::min(left, figure.Outline[i].x);
            right = std::max(right, figure.Outline[i].x);
            top = std::min(top, figure.Outline[i].y);
            bottom = std::max(bottom, figure.Outline[i].y);
        }
    }
    // The last column and row are painted (+1 for exclusive bounds), and one pixel more
    // on every side is spare.
    return {std::max(0, left - 1), std::max(0, top - 1), std::min(width, right + 2),
            std::min(height, bottom + 2)};
}

BoardHooks PaintingHooks(BoardSurfaces& s, std::function<void(const BoardArea&)> repaintBoard,
                         PaintRecord* record) {
    BoardSurfaces* surfaces = &s;
    // Set by a clear: the next repaint is of the whole board.
    auto cleared = std::make_shared<bool>(false);
    // The hooks share one flag through the pointer; a plain bool captured by value would leave
    // each hook with its own copy, and a clear would go unnoticed here.
    const auto repaint = [repaintBoard, surfaces, cleared](const BoardArea& area) {
        const BoardArea whole{0, 0, surfaces->Image1.Width(), surfaces->Image1.Height()};
        const bool all = *cleared;
        *cleared = false;
        // The callback may be empty, as when WriteBoardPng paints a picture with nothing to
        // refresh.
        if (repaintBoard) repaintBoard(all ? whole : area);
    };
    BoardHooks hooks;
    hooks.clear = [surfaces, record, cleared] {
        // Starting a fresh record drops the figures of the previous board, which the clear wipes
        // from the surfaces too.
        if (record) *record = PaintRecord{true, {}, false};
        ClearSurfaces(*surfaces);
        *cleared = true;
    };
    hooks.placed = [surfaces, record, repaint](const TFigure& figure, int white) {
        // The record keeps its own copy of the figure, so it does not depend on the game's table
        // afterwards.
        if (record) record->placed.push_back({figure, white});
        PaintPlaced(*surfaces, figure, white);
        repaint(FigureArea(figure, surfaces->Image1.Width(), surfaces->Image1.Height()));
    };
    hooks.done = [surfaces, record, repaint] {
        if (record) record->composed = true;
        ComposeBoard(*surfaces);
        repaint({0, 0, surfaces->Image1.Width(), surfaces->Image1.Height()});
    };
    return hooks;
}
