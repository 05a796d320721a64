// SPDX-License-Identifier: MIT
// The painter's tests need fonts, and so a QGuiApplication; without a display they run on
// Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "Fonts.h"
#include "Headless.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    UseOffscreenWhenHeadless();
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
