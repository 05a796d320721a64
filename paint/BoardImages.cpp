// SPDX-License-Identifier: MIT
#include "BoardImages.h"

#include <QGuiApplication>
#include <QtGlobal>

#include "Fonts.h"

BoardImages::BoardImages()
    : Image1(BoardWidth, BoardHeight, QGuiApplication::font()),
      Imoji(BoardWidth, BoardHeight, GothicFont(12)),
      Nmoji(BoardWidth, BoardHeight, QGuiApplication::font()) {}

void UseOffscreenWhenHeadless() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
