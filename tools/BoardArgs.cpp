// SPDX-License-Identifier: MIT
#include "BoardArgs.h"

#include <getopt.h>

#include <charconv>

namespace {
// Plain decimal digits only: no sign, no spaces, no hex, at most `max`.
std::optional<uint64_t> ParseUnsigned(const std::string& s, uint64_t max) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    uint64_t v = 0;
    const auto [end, fault] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (fault != std::errc() || end != s.data() + s.size() || v > max) return std::nullopt;
    return v;
}

// A plain decimal number from 1 to 4: digits with at most one point inside them, nothing
// else (from_chars alone would take a sign or a point at either end).
std::optional<double> ParseScale(const std::string& s) {
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos || s.front() == '.' ||
        s.back() == '.')
        return std::nullopt;
    double scale = 0;
    const auto [end, fault] =
        std::from_chars(s.data(), s.data() + s.size(), scale, std::chars_format::fixed);
    if (fault != std::errc() || end != s.data() + s.size() || scale < 1 || scale > 4)
        return std::nullopt;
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

constexpr uint64_t MaxSeed = UINT32_MAX;

// Which of the options with a default were given.
struct Given {
    bool count = false;
    bool scale = false;
};

// Takes the value of one option into `out`; false and one line in `error` when it is bad.
bool TakeValue(int code, const char* value, BoardArgs& out, Given& given, std::string& error) {
    switch (code) {
        case OptCheck:
            out.check = true;
            return true;
        case OptPng:
            if (!*value) {
                error = "empty file name for --png";
                return false;
            }
            out.pngPath = value;
            return true;
        case OptScale: {
            const auto scale = ParseScale(value);
            if (!scale) {
                error = std::string("bad value for --scale: ") + value +
                        " (a number from 1 to 4, such as 2 or 1.5)";
                return false;
            }
            out.scale = *scale;
            given.scale = true;
            return true;
        }
        case OptSeed:
        case OptCount: {
            const auto n = ParseUnsigned(value, code == OptSeed ? MaxSeed : MaxSeed + 1);
            if (!n) {
                error = "bad value for " + OptionName(code) + ": " + value;
                return false;
            }
            if (code == OptSeed) {
                out.seed = static_cast<uint32_t>(*n);
                out.seedGiven = true;
            } else {
                out.count = *n;
                given.count = true;
            }
            return true;
        }
    }
    return false;
}

// What no single option can tell: options that need each other, and the seed range.
bool CheckTogether(const BoardArgs& out, Given given, std::string& error) {
    if (given.scale && out.pngPath.empty())
        error = "--scale is for the picture: give --png FILE too";
    else if (given.count && out.count == 0)
        error = "--count must be at least 1";
    else if (out.seedGiven && out.seed + out.count - 1 > MaxSeed)
        error = "seeds beyond 4294967295";
    return error.empty();
}

// What getopt_long's answer `code` for the argument at `at` says went wrong.
std::string ParseFault(int code, const std::vector<std::string>& storage, int at) {
    if (code == ':') return "missing value for " + OptionName(optopt);
    const option* o = code == '?' && optopt ? FindOption(optopt) : nullptr;
    if (o && o->has_arg == no_argument) return OptionName(optopt) + " takes no value";
    return "unknown argument: " + storage[static_cast<size_t>(at)];
}

}  // namespace

std::optional<BoardArgs> ParseBoardArgs(const std::vector<std::string>& args, std::string& error) {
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
    Given given;
    // optind 0 makes glibc start afresh, so the parser can run more than once. "+" stops at
    // the first operand instead of moving it to the end, so what is reported is what stood
    // there; ":" tells a missing value apart from an unknown option.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int at = optind < 1 ? 1 : optind;  // the argument being read
        const int code = getopt_long(argc, argv.data(), "+:h", LongOptions, nullptr);
        if (code == -1) break;
        if (code == OptHelp || code == OptVersion) {
            (code == OptHelp ? out.help : out.version) = true;
            return out;
        }
        if (code == ':' || code == '?' || !FindOption(code)) {
            error = ParseFault(code, storage, at);
            return std::nullopt;
        }
        if (!TakeValue(code, optarg, out, given, error)) return std::nullopt;
    }
    if (optind < argc) {
        error = "unknown argument: " + storage[static_cast<size_t>(optind)];
        return std::nullopt;
    }
    if (!CheckTogether(out, given, error)) return std::nullopt;
    return out;
}
