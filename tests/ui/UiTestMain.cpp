// SPDX-License-Identifier: MIT
// The window tests run in the game's own application object: its title is the error box's
// caption, and its resources hold the pictures.
#include <gtest/gtest.h>

#include "Application.h"
#include "Fonts.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens at build time, where there may be no display at all.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    TApplication application(argc, argv);
    InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
