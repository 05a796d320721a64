// SPDX-License-Identifier: MIT
#include "Painter.h"

#include <cstdlib>

const LabelFont& LabelFontFor(int radius) {
    const LabelFont* chosen = &LabelFontTable[0];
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
    return {figure.CenterX - font.halfDigitWidth * DigitCount(figure.Number),
            figure.CenterY - std::abs(half)};
}

void ClearSurfaces(BoardSurfaces& s) {
    const auto fillWith = [](Canvas& canvas, TColor color) {
        canvas.SetBrushColor(color);
        canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
    };
    fillWith(s.Image1, clGray);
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
        mask->SetBrushColor(clBlack);
        mask->SetFontColor(clWhite);
    }
    mask->SetFontSize(font.points);
    const TPoint at = LabelTopLeft(figure, font, mask->FontHeight());
    mask->TextOut(at.x, at.y, std::to_string(figure.Number));
}

void ComposeBoard(BoardSurfaces& s) {
    s.Image1.CopyFrom(s.Imoji, CopyMode::SrcAnd);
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
    if (record.composed) ComposeBoard(s);
}

BoardHooks PaintingHooks(BoardSurfaces& s, std::function<void()> repaintBoard,
                         PaintRecord* record) {
    BoardSurfaces* surfaces = &s;
    const auto repaint = [repaintBoard] {
        if (repaintBoard) repaintBoard();
    };
    BoardHooks hooks;
    hooks.clear = [surfaces, record] {
        if (record) *record = PaintRecord{true, {}, false};
        ClearSurfaces(*surfaces);
    };
    hooks.placed = [surfaces, record, repaint](const TFigure& figure, int white) {
        if (record) record->placed.push_back({figure, white});
        PaintPlaced(*surfaces, figure, white);
        repaint();
    };
    hooks.done = [surfaces, record, repaint] {
        if (record) record->composed = true;
        ComposeBoard(*surfaces);
        repaint();
    };
    return hooks;
}
