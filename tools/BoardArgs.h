// SPDX-License-Identifier: MIT
// Command line of pazuno-board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BoardArgs {
    uint32_t seed = 0;
    bool seedGiven = false;
    uint64_t count = 1;
    bool check = false;    // verify every board instead of dumping it
    std::string pngPath;   // write the first board as a picture
    bool help = false;     // print the usage on standard output and do nothing else
    bool version = false;  // print the version and do nothing else
    double scale = 1;      // device pixels per board pixel in that picture, 1 to 4
};

// Parses argv[1..] in the GNU manner (getopt_long): "--seed S" and "--seed=S" alike, an
// unambiguous prefix of a long option for the whole. On a bad argument returns nothing
// and sets `error` to one line. --help and --version end the parse where they stand.
std::optional<BoardArgs> ParseBoardArgs(const std::vector<std::string>& args, std::string& error);

inline constexpr const char* BoardUsage =
    "usage: pazuno-board [--seed S] [--count N] [--check] [--png FILE [--scale R]]\n"
    "       pazuno-board --help | --version\n"
    "  --seed S    first seed, 0..4294967295 (default: the calendar clock)\n"
    "  --count N   number of boards, seeds S .. S+N-1 (default 1)\n"
    "  --check     verify each board instead of printing it; exit 1 on the first failure\n"
    "  --png FILE  also write the first board as a PNG picture\n"
    "  --scale R   paint that picture as on a screen of R device pixels per pixel,\n"
    "              1 to 4 (default 1; 2 gives 960 x 840)\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n";
