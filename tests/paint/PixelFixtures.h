// SPDX-License-Identifier: MIT
// Small Qt surfaces and ways to read them back for pixel-level checks.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <cmath>
#include <set>

#include "Fonts.h"
#include "Painter.h"
#include "QImageCanvas.h"

// A pixel's colour as the painter names it (0xBBGGRR), its unused byte ignored.
inline TColor FromPixel(QRgb pixel) {
    return static_cast<TColor>(qRed(pixel)) | static_cast<TColor>(qGreen(pixel)) << 8 |
           static_cast<TColor>(qBlue(pixel)) << 16;
}

inline TColor ColourAt(const QImageCanvas& canvas, int x, int y) {
    return FromPixel(canvas.Image().pixel(x, y));
}

inline std::set<TColor> ColoursIn(const QImage& image, QRect area) {
    std::set<TColor> colours;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(FromPixel(image.pixel(x, y)));
    return colours;
}

inline std::set<TColor> ColoursIn(const QImage& image) { return ColoursIn(image, image.rect()); }

// The smallest rectangle holding every pixel of `colour` inside `area`; empty if none.
inline QRect BoxOf(const QImage& image, TColor colour, QRect area) {
    QRect box;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (FromPixel(image.pixel(x, y)) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// The device pixels of an image of `ratio` that show the board pixels of `board`: Qt
// fills a rectangle whose edges fall at half pixels from the next device pixel on.
inline QRect DeviceRect(QRect board, qreal ratio) {
    const auto first = [ratio](int boardPixel) {
        return static_cast<int>(std::floor(boardPixel * ratio + 0.5));
    };
    const int left = first(board.left()), top = first(board.top());
    return QRect(left, top, first(board.right() + 1) - left, first(board.bottom() + 1) - top);
}

// Board and masks of any size and ratio, with the fonts the game gives them.
struct SmallBoard {
    QImageCanvas image1, imoji, nmoji;
    BoardSurfaces surfaces{image1, imoji, nmoji};
    SmallBoard(int width, int height, qreal ratio = 1)
        : image1(width, height, QGuiApplication::font(), ratio),
          imoji(width, height, WhiteDigitFont(), ratio),
          nmoji(width, height, BlackDigitFont(), ratio) {
        ClearSurfaces(surfaces);
    }
};

inline TFigure CircleAt(int number, int radius, int x, int y) {
    TFigure figure{};
    figure.Number = number;
    figure.Radius = radius;
    figure.CenterX = x;
    figure.CenterY = y;
    figure.Outline[0] = {x, y};
    return figure;
}
