// SPDX-License-Identifier: MIT
#include "BoardArgs.h"

#include <getopt.h>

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

// Long options without a short form get codes above any character.
enum Option : int {
    OptHelp = 'h',
    OptSeed = 256,
    OptCount,
    OptCheck,
    OptPng,
    OptScale,
    OptVersion,
};

const option LongOptions[] = {
    {"seed", required_argument, nullptr, OptSeed},
    {"count", required_argument, nullptr, OptCount},
    {"check", no_argument, nullptr, OptCheck},
    {"png", required_argument, nullptr, OptPng},
    {"scale", required_argument, nullptr, OptScale},
    {"help", no_argument, nullptr, OptHelp},
    {"version", no_argument, nullptr, OptVersion},
    {nullptr, 0, nullptr, 0},
};

const option* FindOption(int code) {
    for (const option* o = LongOptions; o->name; ++o)
        if (o->val == code) return o;
    return nullptr;
}

std::string OptionName(int code) {
    const option* o = FindOption(code);
    return o ? std::string("--") + o->name : std::string("-") + static_cast<char>(code);
}
}  // namespace

std::optional<BoardArgs> ParseBoardArgs(const std::vector<std::string>& args, std::string& error) {
    constexpr uint64_t MaxSeed = UINT32_MAX;
    // getopt_long wants a writable, null-terminated argv with the program's name first.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.emplace_back("pazuno-board");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    BoardArgs out;
    bool countGiven = false;
    bool scaleGiven = false;
    // optind 0 makes glibc start afresh, so the parser can run more than once. "+" stops at
    // the first operand instead of moving it to the end, so what is reported is what stood
    // there; ":" tells a missing value apart from an unknown option.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int at = optind < 1 ? 1 : optind;  // the argument being read
        const int code = getopt_long(argc, argv.data(), "+:h", LongOptions, nullptr);
        if (code == -1) break;
        if (code == ':') {
            error = "missing value for " + OptionName(optopt);
            return std::nullopt;
        }
        if (code == '?') {
            const option* o = optopt ? FindOption(optopt) : nullptr;
            if (o && o->has_arg == no_argument)
                error = OptionName(optopt) + " takes no value";
            else
                error = "unknown argument: " + storage[static_cast<size_t>(at)];
            return std::nullopt;
        }
        switch (code) {
            case OptHelp:
                out.help = true;
                return out;
            case OptVersion:
                out.version = true;
                return out;
            case OptCheck:
                out.check = true;
                break;
            case OptPng:
                if (!*optarg) {
                    error = "empty file name for --png";
                    return std::nullopt;
                }
                out.pngPath = optarg;
                break;
            case OptScale: {
                const auto scale = ParseScale(optarg);
                if (!scale) {
                    error = std::string("bad value for --scale: ") + optarg +
                            " (a number from 1 to 4, such as 2 or 1.5)";
                    return std::nullopt;
                }
                out.scale = *scale;
                scaleGiven = true;
                break;
            }
            case OptSeed:
            case OptCount: {
                const auto n = ParseUnsigned(optarg, code == OptSeed ? MaxSeed : MaxSeed + 1);
                if (!n) {
                    error = "bad value for " + OptionName(code) + ": " + optarg;
                    return std::nullopt;
                }
                if (code == OptSeed) {
                    out.seed = static_cast<uint32_t>(*n);
                    out.seedGiven = true;
                } else {
                    out.count = *n;
                    countGiven = true;
                }
                break;
            }
            default:
                error = "unknown argument: " + storage[static_cast<size_t>(at)];
                return std::nullopt;
        }
    }
    if (optind < argc) {
        error = "unknown argument: " + storage[static_cast<size_t>(optind)];
        return std::nullopt;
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
