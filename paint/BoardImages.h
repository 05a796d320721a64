// SPDX-License-Identifier: MIT
// The three surfaces of a board as Qt images, with the fonts the game gives them.
#pragma once

#include "Painter.h"
#include "QImageCanvas.h"

struct BoardImages {
    QImageCanvas Image1;
    QImageCanvas Imoji;  // WhiteDigitFont
    QImageCanvas Nmoji;  // BlackDigitFont
    // Needs the QGuiApplication. `ratio`: device pixels per board pixel (QImageCanvas).
    explicit BoardImages(qreal ratio = 1);
    BoardSurfaces Surfaces() { return {Image1, Imoji, Nmoji}; }
};
