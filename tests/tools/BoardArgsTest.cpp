// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "BoardArgs.h"

namespace {
// Runs tables of argument lists through ParseBoardArgs and compares the parsed fields, or the
// exact error text, with what each row expects. The tests reach the parser through Parse, which
// also checks on each call that a result and an error message exclude each other. Joined puts
// every argument in brackets for the failure messages, so that empty arguments and stray spaces
// can be seen.
std::string Joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const auto& a : args) joined += "[" + a + "]";
    return joined;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions return without a value and so do
// not compile in a function that returns one. A failed check here is recorded and the caller still
// gets its result.
std::optional<BoardArgs> Parse(const std::vector<std::string>& args,
                               std::string* errorOut = nullptr) {
    std::string error;
    auto out = ParseBoardArgs(args, error);
    // Holds in both directions: a refusal without a message fails here, and so does a success that
    // leaves one behind.
    EXPECT_EQ(out.has_value(), error.empty()) << Joined(args) << ": " << error;
    if (!out) {
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    // Written on success too, when it becomes empty, so a caller never reads a message left from
    // an earlier parse.
    if (errorOut) *errorOut = error;
    return out;
}
}  // namespace

TEST(BoardArgs, GoodArgumentLists) {
    struct Case {
        std::vector<std::string> args;
        uint32_t seed;
        // Tells a seed of 0 that was asked for from no seed at all: both leave seed at 0, as the
        // first row and the "--seed 0" row show.
        bool seedGiven;
        // 64 bits wide because a count of every seed, 4294967296, is one more than 32 bits can
        // hold.
        uint64_t count;
        bool check;
        std::string png;
    };
    // Two rows end exactly on the last seed, which is seed + count - 1: 4294967293 + 3 - 1 and 0 +
    // 4294967296 - 1 both give 4294967295.
    const Case cases[] = {
        {{}, 0, false, 1, false, ""},
        {{"--seed", "4294967295"}, 4294967295u, true, 1, false, ""},
        {{"--seed=5"}, 5, true, 1, false, ""},
        {{"--seed=7", "--count=3"}, 7, true, 3, false, ""},
        {{"--count", "3", "--seed", "4294967293", "--check", "--png", "b.png"},
         4294967293u,
         true,
         3,
         true,
         "b.png"},
        {{"--png=b.png", "--seed", "1"}, 1, true, 1, false, "b.png"},
        // A file name that looks like an option is still the value of --png.
        {{"--png", "--check"}, 0, false, 1, false, "--check"},
        // Unambiguous prefixes stand for the whole option, as in every GNU tool.
        {{"--se", "9", "--ch"}, 9, true, 1, true, ""},
        {{"--seed", "0", "--count", "4294967296"}, 0, true, 4294967296u, false, ""},  // every seed
        // The last of a repeated option wins.
        {{"--seed", "1", "--seed", "2"}, 2, true, 1, false, ""},
        // "--" ends the options.
        {{"--seed", "3", "--"}, 3, true, 1, false, ""},
    };
    for (const Case& c : cases) {
        const auto a = Parse(c.args);
        // Fatal, since the lines below dereference the result.
        ASSERT_TRUE(a) << Joined(c.args);
        EXPECT_EQ(a->seed, c.seed) << Joined(c.args);
        EXPECT_EQ(a->seedGiven, c.seedGiven) << Joined(c.args);
        EXPECT_EQ(a->count, c.count) << Joined(c.args);
        EXPECT_EQ(a->check, c.check) << Joined(c.args);
        EXPECT_EQ(a->pngPath, c.png) << Joined(c.args);
        EXPECT_FALSE(a->help || a->version) << Joined(c.args);
    }
}

TEST(BoardArgs, HelpAndVersionStopTheParse) {
    struct Case {
        std::vector<std::string> args;
        bool help;
        bool version;
    };
    // The last row would be refused for its count of 0 if the parse went on past --version.
    const Case cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--version"}, false, true},
        // Whatever follows is not read: the user asked for the help, not for a board.
        {{"--help", "--bogus"}, true, false},
        {{"--seed", "1", "--version", "--count", "0"}, false, true},
    };
    for (const Case& c : cases) {
        const auto a = Parse(c.args);
        ASSERT_TRUE(a) << Joined(c.args);
        EXPECT_EQ(a->help, c.help) << Joined(c.args);
        EXPECT_EQ(a->version, c.version) << Joined(c.args);
    }
    // Errors before them still count.
    EXPECT_FALSE(Parse({"--bogus", "--help"}));
}

TEST(BoardArgs, BadArgumentListsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // the one line the user reads
    };
    // Messages are compared whole, so a change of wording must be made here too. The two "seeds
    // beyond" rows go one past the end: 4294967295 + 2 - 1 and 1 + 4294967296 - 1 both give
    // 4294967296. In "--seed --count" the second word is taken as the value, so the complaint is
    // about a bad value and not a missing one.
    const Case bad[] = {
        {{"--bogus"}, "unknown argument: --bogus"},
        {{"5"}, "unknown argument: 5"},
        {{"--seed", "1", "5"}, "unknown argument: 5"},
        {{"--seed", "1", "--", "5"}, "unknown argument: 5"},
        {{"-"}, "unknown argument: -"},
        {{"-seed", "1"}, "unknown argument: -seed"},
        {{"-x"}, "unknown argument: -x"},
        {{"--seed"}, "missing value for --seed"},
        {{"--count"}, "missing value for --count"},
        {{"--png"}, "missing value for --png"},
        {{"--check=yes"}, "--check takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--seed", ""}, "bad value for --seed: "},
        {{"--seed="}, "bad value for --seed: "},
        {{"--seed", "-1"}, "bad value for --seed: -1"},
        {{"--seed", "+1"}, "bad value for --seed: +1"},
        {{"--seed", "0x10"}, "bad value for --seed: 0x10"},
        {{"--seed", "1.5"}, "bad value for --seed: 1.5"},
        {{"--seed", " 1"}, "bad value for --seed:  1"},
        {{"--seed=abc"}, "bad value for --seed: abc"},
        {{"--seed", "4294967296"}, "bad value for --seed: 4294967296"},
        {{"--seed", "99999999999999999999999"}, "bad value for --seed: 99999999999999999999999"},
        {{"--seed", "--count"}, "bad value for --seed: --count"},
        {{"--count", "0"}, "--count must be at least 1"},
        {{"--count=0"}, "--count must be at least 1"},
        {{"--count", "-3"}, "bad value for --count: -3"},
        {{"--seed", "4294967295", "--count", "2"}, "seeds beyond 4294967295"},
        {{"--seed", "1", "--count", "4294967296"}, "seeds beyond 4294967295"},
        {{"--png", ""}, "empty file name for --png"},
        {{"--png="}, "empty file name for --png"},
        {{"--png", "b.png", "--scale"}, "missing value for --scale"},
        {{"--scale", "2"}, "--scale is for the picture: give --png FILE too"},
    };
    for (const Case& c : bad) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, &error)) << Joined(c.args);
        EXPECT_EQ(error, c.error) << Joined(c.args);
    }
}

TEST(BoardArgs, PictureScales) {
    EXPECT_EQ(Parse({"--png", "b.png"})->scale, 1.0) << "pictures at 1:1 unless asked";
    // Each of these values is exact in binary, so the loop can compare doubles with plain
    // equality. "04.0" shows that a leading zero and a zero fraction are accepted.
    const std::pair<const char*, double> scales[] = {{"1", 1},       {"2", 2}, {"1.5", 1.5},
                                                     {"1.25", 1.25}, {"4", 4}, {"04.0", 4}};
    for (auto [text, scale] : scales) {
        const auto a = Parse({"--png", "b.png", "--scale", text});
        ASSERT_TRUE(a) << text;
        EXPECT_EQ(a->scale, scale) << text;
    }
    // The scale comes before the file name here, so whether a scale has its picture can be judged
    // only once the whole list is read.
    const auto a = Parse({"--scale=2", "--png=b.png"});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scale, 2.0);

    // Only plain decimals from 1 to 4: the error names the value and what would do.
    for (const char* bad : {"0.5", "4.01", "5", "-2", "2x", "1e0", "inf", "1.", "1..5", ""}) {
        std::string error;
        EXPECT_FALSE(Parse({"--png", "b.png", "--scale", bad}, &error)) << bad;
        EXPECT_EQ(error, std::string("bad value for --scale: ") + bad +
                             " (a number from 1 to 4, such as 2 or 1.5)");
    }
}

TEST(BoardArgs, ParsesAfreshEachTime) {
    // The C library keeps the parser's place in globals; a second parse must not start
    // where the first stopped.
    EXPECT_FALSE(Parse({"--seed", "1", "--bogus"}));
    // Shorter than the list before it: a parser resuming at the old place could pass over --count
    // and leave count at its default of 1.
    const auto a = Parse({"--count", "2"});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->count, 2u);
}
