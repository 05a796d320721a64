// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "BoardArgs.h"

namespace {
std::optional<BoardArgs> Parse(std::vector<std::string> args) {
    std::string error;
    auto out = ParseBoardArgs(args, error);
    EXPECT_EQ(out.has_value(), error.empty()) << error;
    if (!out) {
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    return out;
}
}  // namespace

TEST(BoardArgs, GoodArgumentLists) {
    auto a = Parse({});
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->seedGiven);
    EXPECT_EQ(a->count, 1u);

    a = Parse({"--seed", "4294967295"});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->seed, 4294967295u);

    a = Parse({"--count", "3", "--seed", "4294967293", "--check", "--png", "b.png"});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->seed, 4294967293u);
    EXPECT_EQ(a->count, 3u);
    EXPECT_TRUE(a->check);
    EXPECT_EQ(a->pngPath, "b.png");

    a = Parse({"--seed", "0", "--count", "4294967296"});  // every seed there is
    ASSERT_TRUE(a);
    EXPECT_EQ(a->count, 4294967296u);
    EXPECT_EQ(a->scale, 1.0) << "pictures at 1:1 unless asked";

    const std::pair<const char*, double> scales[] = {{"1", 1},       {"2", 2}, {"1.5", 1.5},
                                                     {"1.25", 1.25}, {"4", 4}, {"04.0", 4}};
    for (auto [text, scale] : scales) {
        a = Parse({"--png", "b.png", "--scale", text});
        ASSERT_TRUE(a) << text;
        EXPECT_EQ(a->scale, scale) << text;
    }
}

TEST(BoardArgs, BadArgumentListsAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"5"},
        {"--seed"},
        {"--count"},
        {"--png"},
        {"--seed", ""},
        {"--seed", "-1"},
        {"--seed", "+1"},
        {"--seed", "0x10"},
        {"--seed", "1.5"},
        {"--seed", " 1"},
        {"--seed", "abc"},
        {"--seed", "4294967296"},
        {"--seed", "99999999999999999999999"},
        {"--count", "0"},
        {"--count", "-3"},
        {"--seed", "4294967295", "--count", "2"},
        {"--seed", "1", "--count", "4294967296"},
        {"--png", ""},
        {"-seed", "1"},
        {"--png", "b.png", "--scale"},
        {"--png", "b.png", "--scale", "0.5"},
        {"--png", "b.png", "--scale", "4.01"},
        {"--png", "b.png", "--scale", "5"},
        {"--png", "b.png", "--scale", "-2"},
        {"--png", "b.png", "--scale", "2x"},
        {"--png", "b.png", "--scale", "1e0"},
        {"--png", "b.png", "--scale", "inf"},
        {"--png", "b.png", "--scale", "1."},
        {"--png", "b.png", "--scale", "1..5"},
        {"--png", "b.png", "--scale", ""},
        {"--scale", "2"},  // a scale with no picture to paint
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += "[" + a + "]";
        EXPECT_FALSE(Parse(args)) << joined;
    }
}
