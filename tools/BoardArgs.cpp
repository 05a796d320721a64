// SPDX-License-Identifier: MIT
#include "BoardArgs.h"

namespace {
// Plain decimal digits only: no sign, no spaces, no hex, at most `max`.
std::optional<uint64_t> ParseUnsigned(const std::string& s, uint64_t max) {
    if (s.empty() || s.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (v > (max - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    return v;
}
} // namespace

std::optional<BoardArgs> ParseBoardArgs(const std::vector<std::string>& args, std::string& error) {
    constexpr uint64_t MaxSeed = UINT32_MAX;
    BoardArgs out;
    bool countGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--seed" || a == "--count" || a == "--png";
        if (a == "--check") {
            out.check = true;
            continue;
        }
        if (!takesValue) {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + a;
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (a == "--png") {
            if (v.empty()) {
                error = "empty file name for --png";
                return std::nullopt;
            }
            out.pngPath = v;
            continue;
        }
        const auto n = ParseUnsigned(v, a == "--seed" ? MaxSeed : MaxSeed + 1);
        if (!n) {
            error = "bad value for " + a + ": " + v;
            return std::nullopt;
        }
        if (a == "--seed") {
            out.seed = static_cast<uint32_t>(*n);
            out.seedGiven = true;
        } else {
            out.count = *n;
            countGiven = true;
        }
    }
    if (countGiven && out.count == 0) {
        error = "--count must be at least 1";
        return std::nullopt;
    }
    if (out.seedGiven && out.seed + out.count - 1 > MaxSeed) {
        error = "seeds beyond 4294967295";
        return std::nullopt;
    }
    return out;
}
