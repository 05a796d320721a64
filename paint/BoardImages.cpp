// SPDX-License-Identifier: MIT
#include "BoardImages.h"

#include <QGuiApplication>
#include <QtGlobal>

#include "Fonts.h"

// Makes a board's three surfaces in one size and ratio, so that their pixels line up when
// combined, and chooses Qt's offscreen platform when the environment names neither platform nor
// display.
BoardImages::BoardImages(qreal ratio)
    : Image1(BoardWidth, BoardHeight, QGuiApplication::font(), ratio),
      Imoji(BoardWidth, BoardHeight, WhiteDigitFont(), ratio),
      Nmoji(BoardWidth, BoardHeight, BlackDigitFont(), ratio) {}

void UseOffscreenWhenHeadless() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
