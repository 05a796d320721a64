// SPDX-License-Identifier: MIT
// The window tests need the game's own application object: it is the one that turns an
// exception escaping a handler into a message box.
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
