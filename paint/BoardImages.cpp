// SPDX-License-Identifier: MIT
#include "BoardImages.h"

#include <QGuiApplication>

#include "Fonts.h"

// Builds the three surfaces with one size and ratio, so their pixels correspond when masks are
// combined.
BoardImages::BoardImages(qreal ratio)
    : Image1(BoardWidth, BoardHeight, QGuiApplication::font(), ratio),
      Imoji(BoardWidth, BoardHeight, WhiteDigitFont(), ratio),
      Nmoji(BoardWidth, BoardHeight, BlackDigitFont(), ratio) {}
