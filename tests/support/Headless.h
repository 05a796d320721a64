// SPDX-License-Identifier: MIT
// Test programs that need a QGuiApplication but may run where there is no display.
#pragma once

#include <QtGlobal>

// A run without a display (a build machine, a test run) gets Qt's offscreen platform
// instead of an abort, unless a platform was asked for. Call before the QGuiApplication.
inline void UseOffscreenWhenHeadless() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
