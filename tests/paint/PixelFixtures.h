// SPDX-License-Identifier: MIT
// Small Qt surfaces and ways to read them back for pixel-level checks.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <set>

#include "Fonts.h"
#include "Painter.h"
#include "QImageCanvas.h"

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

// Board and masks of any size, with the fonts the game gives them.
struct SmallBoard {
    QImageCanvas image1, imoji, nmoji;
    BoardSurfaces surfaces{image1, imoji, nmoji};
    SmallBoard(int width, int height)
        : image1(width, height, QGuiApplication::font()),
          imoji(width, height, GothicFont(12)),
          nmoji(width, height, QGuiApplication::font()) {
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
