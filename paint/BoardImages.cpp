// SPDX-License-Identifier: MIT
#include "BoardImages.h"

#include <QGuiApplication>
#include <QtGlobal>

#include "Fonts.h"

BoardImages::BoardImages(qreal ratio)
    : Image1(BoardWidth, BoardHeight, QGuiApplication::font(), ratio),
      Imoji(BoardWidth, BoardHeight, GothicFont(12), ratio),
      Nmoji(BoardWidth, BoardHeight, QGuiApplication::font(), ratio) {}

void UseOffscreenWhenHeadless() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
