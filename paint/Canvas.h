// SPDX-License-Identifier: MIT
// The drawing surface the painter works on: just the operations a board needs, in the
// terms of the window library the game was designed around. No toolkit types here, so
// the painter's rules can be checked against a recording canvas.
#pragma once

#include <cstdint>
#include <string>

#include "Figure.h"

using TColor = uint32_t;  // 0xBBGGRR: red in the low byte
inline constexpr TColor clGray = 0x808080, clWhite = 0xFFFFFF, clBlack = 0x000000;

// How CopyFrom combines a source pixel with the destination pixel, bit by bit on each
// colour channel: SrcAnd keeps a destination bit only where the source bit is set, SrcInvert
// flips it where the source bit is set.
enum class CopyMode { SrcAnd, SrcInvert };

// Fonts are sized in points and measured in pixels at this many pixels per inch.
inline constexpr int ScreenPixelsPerInch = 96;

// A font of `points` points is -round(points * 96 / 72) pixels high; the minus sign means
// the height of the characters themselves, without room above them. 28 pt -> -37.
inline constexpr int FontHeightForPoints(int points) {
    return -((points * ScreenPixelsPerInch + 36) / 72);
}

class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetPenColor(TColor) = 0;
    virtual void SetBrushColor(TColor) = 0;
    // Brush colour; right and bottom are exclusive.
    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    // Brush fill and a pen outline of width 1 through `count` vertices.
    virtual void Polygon(const TPoint* points, int count) = 0;
    // The ellipse inside the bounding box (right and bottom exclusive), brush and pen.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void SetFontSize(int points) = 0;
    virtual int FontHeight() const = 0;  // negative pixels, FontHeightForPoints of the size
    virtual void SetFontColor(TColor) = 0;
    // The text's cell, top-left at (x, y), is first filled in the brush colour.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // Combines the whole of `source` into this surface.
    virtual void CopyFrom(const Canvas& source, CopyMode mode) = 0;
};
