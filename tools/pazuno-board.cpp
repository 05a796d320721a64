// pazuno-board: prints (or checks) the boards of a range of seeds.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "BoardArgs.h"
#include "BoardDump.h"
#include "Generate.h"

int main(int argc, char** argv) {
    std::string error;
    const auto args = ParseBoardArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!args) {
        std::cerr << "pazuno-board: " << error << '\n' << BoardUsage;
        return 2;
    }
    const uint32_t first = args->seedGiven ? args->seed : CalendarSeconds();
    uint64_t count = args->count;
    if (!args->seedGiven && first + count - 1 > UINT32_MAX) count = UINT32_MAX - first + 1;
    for (uint64_t n = 0; n < count; ++n) {
        const std::string dump = DumpBoard(static_cast<uint32_t>(first + n));
        std::fwrite(dump.data(), 1, dump.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
