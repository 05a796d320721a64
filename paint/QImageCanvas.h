// SPDX-License-Identifier: MIT
// A canvas on a Qt raster image: 24-bit colour in a 32-bit pixel, no antialiasing, so
// every pixel holds exactly one of the colours drawn and the masks combine bit by bit.
// On a high-resolution screen the image holds `ratio` device pixels per board pixel in
// each direction; every call still takes board pixels, and the shapes, cells and digits
// are drawn finer, not blown up.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include "Canvas.h"

class QImageCanvas : public Canvas {
  public:
    // Starts white, like a new bitmap. Pen black, brush white and font colour black, as a
    // fresh canvas of the window library; `font` gives the face and the starting size.
    // `width` and `height` are board pixels; the image is `ratio` times as many device
    // pixels (see BoardRatio) and carries that ratio, so Qt shows it at the board's size.
    QImageCanvas(int width, int height, const QFont& font, qreal ratio = 1);

    // Device pixels; Image().devicePixelRatio() is Ratio().
    const QImage& Image() const { return m_image; }
    qreal Ratio() const { return m_image.devicePixelRatio(); }
    const QFont& Font() const { return m_font; }
    // The box TextOut fills before it draws `text` at (x, y).
    QRect TextCell(int x, int y, const std::string& text) const;

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetPenColor(TColor color) override { m_pen = color; }
    void SetBrushColor(TColor color) override { m_brush = color; }
    void FillRect(int left, int top, int right, int bottom) override;
    void Polygon(const TPoint* points, int count) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void SetFontSize(int points) override;
    int FontHeight() const override { return m_fontHeight; }
    void SetFontColor(TColor color) override { m_fontColor = color; }
    void TextOut(int x, int y, const std::string& text) override;
    // `source` must be another QImageCanvas; anything else leaves this surface as it is.
    void CopyFrom(const Canvas& source, CopyMode mode) override;

  private:
    int m_width;
    int m_height;
    QImage m_image;
    QFont m_font;
    int m_fontHeight;
    TColor m_pen = clBlack;
    TColor m_brush = clWhite;
    TColor m_fontColor = clBlack;
};

// The ratio a board is painted at on a screen of `screenRatio` device pixels per logical
// pixel: the screen's own, but never below 1, where a board would lose its smallest digits
// (Qt shrinks the 1:1 picture instead).
qreal BoardRatio(qreal screenRatio);

// The board pixel shown under a pointer at `logical` (one coordinate, in logical pixels
// from the image's corner) on an image of `ratio`: the one whose filling coloured the
// device pixel the pointer is on. At ratio 1 it is the pointer's own pixel; at 2, device
// pixels 2x and 2x+1 (logical x and x + 0.5) both show board pixel x; at 1.5, device
// pixels 0 and 1 show board pixel 0 and device pixel 2 shows board pixel 1.
int BoardPixelAt(qreal logical, qreal ratio);

// 0xBBGGRR to the toolkit's colour.
QColor ToQColor(TColor color);
