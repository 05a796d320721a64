// SPDX-License-Identifier: MIT
// pazuno-board: prints (or checks) the boards of a range of seeds.
#include <cerrno>
#include <cstdio>
#include <cstring>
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

namespace {
// Standard output is buffered, so a failed write (a full disk, a closed pipe) may show
// only at a later write or at the final flush; the first error number is the one told.
int stdoutError = 0;

void Out(const char* data, size_t size) {
    if (stdoutError) return;
    if (std::fwrite(data, 1, size, stdout) != size) stdoutError = errno ? errno : EIO;
}
void Out(const std::string& text) { Out(text.data(), text.size()); }

bool FlushOut() {
    if (!stdoutError && std::fflush(stdout) != 0) stdoutError = errno ? errno : EIO;
    if (!stdoutError) return true;
    std::cerr << "pazuno-board: cannot write to standard output: " << std::strerror(stdoutError)
              << '\n';
    return false;
}
}  // namespace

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
    if (args->help || args->version) {
        Out(args->help ? std::string(BoardUsage) : "pazuno-board " PAZUNO_VERSION "\n");
        return FlushOut() ? 0 : 1;
    }
    const uint32_t first = args->seedGiven ? args->seed : CalendarSeconds();
    uint64_t count = args->count;
    if (!args->seedGiven && first + count - 1 > UINT32_MAX) count = UINT32_MAX - first + 1;

    if (args->check) {
        for (uint64_t n = 0; n < count; ++n) {
            const uint32_t seed = static_cast<uint32_t>(first + n);
            const std::string fault = CheckBoard(seed);
            if (!fault.empty()) {
                Out("seed " + std::to_string(seed) + ": " + fault + "\n");
                FlushOut();
                return 1;
            }
        }
        Out("checked " + std::to_string(count) + " boards from seed " + std::to_string(first) +
            ": all sound\n");
    } else {
        for (uint64_t n = 0; n < count && !stdoutError; ++n)
            Out(DumpBoard(static_cast<uint32_t>(first + n)));
    }
    if (!FlushOut()) return 1;
#ifdef PAZUNO_WITH_PNG
    if (!args->pngPath.empty() && !WriteBoardPng(first, args->pngPath, error, args->scale)) {
        std::cerr << "pazuno-board: " << error << '\n';
        return 1;
    }
#endif
    return 0;
}
