// SPDX-License-Identifier: MIT
// pazuno-board: prints (or checks) the boards of a range of seeds.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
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
class Output {
  public:
    void Write(const std::string& text) {
        if (error) return;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
            error = errno ? errno : EIO;
    }
    bool Failed() const { return error != 0; }
    bool Flush() {
        if (!error && std::fflush(stdout) != 0) error = errno ? errno : EIO;
        if (!error) return true;
        std::cerr << "pazuno-board: cannot write to standard output: " << std::strerror(error)
                  << '\n';
        return false;
    }

  private:
    int error = 0;
};
}  // namespace

int main(int argc, char** argv) {
    Output out;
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
        out.Write(args->help ? std::string(BoardUsage) : "pazuno-board " PAZUNO_VERSION "\n");
        return out.Flush() ? 0 : 1;
    }
    const uint32_t first = args->seedGiven ? args->seed : CalendarSeconds();
    uint64_t count = args->count;
    if (!args->seedGiven && first + count - 1 > UINT32_MAX) count = UINT32_MAX - first + 1;

    // One game for the sweep, as the window keeps one for all its Starts: what it has
    // worked out for one board serves the next.
    const auto game = std::make_unique<Game>();
    if (args->check) {
        for (uint64_t n = 0; n < count; ++n) {
            const uint32_t seed = static_cast<uint32_t>(first + n);
            const std::string fault = CheckBoard(*game, seed);
            if (!fault.empty()) {
                out.Write("seed " + std::to_string(seed) + ": " + fault + "\n");
                out.Flush();
                return 1;
            }
        }
        out.Write("checked " + std::to_string(count) + " boards from seed " +
                  std::to_string(first) + ": all sound\n");
    } else {
        for (uint64_t n = 0; n < count && !out.Failed(); ++n)
            out.Write(DumpBoard(*game, static_cast<uint32_t>(first + n)));
    }
    if (!out.Flush()) return 1;
#ifdef PAZUNO_WITH_PNG
    if (!args->pngPath.empty() && !WriteBoardPng(first, args->pngPath, error, args->scale)) {
        std::cerr << "pazuno-board: " << error << '\n';
        return 1;
    }
#endif
    return 0;
}
