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

// A plain decimal number from 1 to 4: digits with at most one point, nothing else.
std::optional<double> ParseScale(const std::string& s) {
    if (s.empty() || s.size() > 20 || s.front() == '.' || s.back() == '.') return std::nullopt;
    double whole = 0, fraction = 0, place = 1;
    bool point = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (point)
            fraction += (c - '0') * (place /= 10);
        else
            whole = whole * 10 + (c - '0');
    }
    const double scale = whole + fraction;
    if (scale < 1 || scale > 4) return std::nullopt;
    return scale;
}
} // namespace

std::optional<BoardArgs> ParseBoardArgs(const std::vector<std::string>& args, std::string& error) {
    constexpr uint64_t MaxSeed = UINT32_MAX;
    BoardArgs out;
    bool countGiven = false;
    bool scaleGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--seed" || a == "--count" || a == "--png" || a == "--scale";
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
        if (a == "--scale") {
            const auto scale = ParseScale(v);
            if (!scale) {
                error = "bad value for --scale: " + v + " (a number from 1 to 4, such as 2 or 1.5)";
                return std::nullopt;
            }
            out.scale = *scale;
            scaleGiven = true;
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
    if (scaleGiven && out.pngPath.empty()) {
        error = "--scale is for the picture: give --png FILE too";
        return std::nullopt;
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
