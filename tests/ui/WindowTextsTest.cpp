// SPDX-License-Identifier: MIT
// The texts the window makes of the model's numbers, byte for byte: the player reads them
// and the manual quotes them.
#include <gtest/gtest.h>

#include <string>

#include "WindowTexts.h"

TEST(WindowTexts, StatusNamesTheNextNumberUntilTheGameIsWon) {
    struct Case {
        int nextNumber;
        const char* expected;
    };
    const Case cases[] = {
        {1, "1番をクリック！"},
        {8, "8番をクリック！"},
        {100, "100番をクリック！"},
        {101, "おめでとう！！！！！"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusText(c.nextNumber), c.expected) << c.nextNumber;
}

TEST(WindowTexts, CountdownElapsedTimeAndFirstTarget) {
    EXPECT_EQ(ElapsedText(2), "2秒 経過");
    EXPECT_EQ(ElapsedText(99999), "99999秒 経過");
    EXPECT_EQ(CountdownText(99), "開始まで あと99  ");
    EXPECT_EQ(CountdownText(0), "開始まで あと0  ");
    // Four spaces wipe the tail of the longer countdown before it.
    EXPECT_EQ(std::string(FirstTargetText), "1番をクリック！    ");
}
