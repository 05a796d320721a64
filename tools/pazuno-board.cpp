// SPDX-License-Identifier: MIT
// pazuno-board: prints (or checks) the boards of a range of seeds.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "BoardArgs.h"
#include "BoardCheck.h"
#include "BoardDump.h"
#include "Generate.h"
#ifdef PAZUNO_WITH_PNG
#include "BoardPng.h"
#endif

int main(int argc, char** argv) {
    std::string error;
    const auto args = ParseBoardArgs(std::vector<std::string>(argv + 1, argv + argc), error);
#ifndef PAZUNO_WITH_PNG
    if (args && !args->pngPath.empty()) error = "this build cannot write pictures (no Qt)";
#endif
    if (!args || !error.empty()) {
        std::cerr << "pazuno-board: " << error << '\n' << BoardUsage;
        return 2;
    }
    const uint32_t first = args->seedGiven ? args->seed : CalendarSeconds();
    uint64_t count = args->count;
    if (!args->seedGiven && first + count - 1 > UINT32_MAX) count = UINT32_MAX - first + 1;

    if (args->check) {
        for (uint64_t n = 0; n < count; ++n) {
            const uint32_t seed = static_cast<uint32_t>(first + n);
            const std::string fault = CheckBoard(seed);
            if (!fault.empty()) {
                std::printf("seed %u: %s\n", seed, fault.c_str());
                return 1;
            }
        }
        std::printf("checked %llu boards from seed %u: all sound\n",
                    static_cast<unsigned long long>(count), first);
    } else {
        for (uint64_t n = 0; n < count; ++n) {
            const std::string dump = DumpBoard(static_cast<uint32_t>(first + n));
            std::fwrite(dump.data(), 1, dump.size(), stdout);
        }
    }
#ifdef PAZUNO_WITH_PNG
    if (!args->pngPath.empty() && !WriteBoardPng(first, args->pngPath, error, args->scale)) {
        std::cerr << "pazuno-board: " << error << '\n';
        return 1;
    }
#endif
    return std::fflush(stdout) == 0 ? 0 : 1;
}
