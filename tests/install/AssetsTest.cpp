// SPDX-License-Identifier: MIT
// The shipped sounds and pictures are made by scripts and committed; these tests catch
// a script change that would produce something the game cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "WindowTexts.h"

namespace {

using Bytes = std::vector<unsigned char>;

const std::string kDataDir = PAZUNO_DATA_DIR;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t LittleEndian(const Bytes& b, size_t at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

uint32_t BigEndian32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

bool TagAt(const Bytes& b, size_t at, const char* tag) {
    return b.size() >= at + 4 && std::string(b.begin() + at, b.begin() + at + 4) == tag;
}

struct WaveFormat {
    uint32_t formatTag = 0, channels = 0, sampleRate = 0, byteRate = 0, blockAlign = 0,
             bitsPerSample = 0;
    uint32_t dataBytes = 0;
    bool riffSizeMatchesFile = false;
};

// Walks the RIFF chunks: "RIFF" size "WAVE", then (id, size, body padded to even) up to
// the end. Any order of chunks is allowed; "fmt " and "data" must both be there.
std::optional<WaveFormat> ParseWave(const Bytes& b) {
    if (!TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) return std::nullopt;
    WaveFormat w;
    w.riffSizeMatchesFile = LittleEndian(b, 4, 4) + 8 == b.size();
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = LittleEndian(b, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > b.size()) return std::nullopt;
        if (TagAt(b, at, "fmt ") && size >= 16) {
            w.formatTag = LittleEndian(b, body, 2);
            w.channels = LittleEndian(b, body + 2, 2);
            w.sampleRate = LittleEndian(b, body + 4, 4);
            w.byteRate = LittleEndian(b, body + 8, 4);
            w.blockAlign = LittleEndian(b, body + 12, 2);
            w.bitsPerSample = LittleEndian(b, body + 14, 2);
            haveFmt = true;
        } else if (TagAt(b, at, "data")) {
            w.dataBytes = size;
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFmt || !haveData) return std::nullopt;
    return w;
}

TEST(ClickSounds, AreShortSixteenBitPcmWaves) {
    constexpr uint32_t kPcm = 1;
    for (const char* name : {"snd_ok", "snd_ng", "snd_help"}) {
        SCOPED_TRACE(name);
        const Bytes file = ReadFile(kDataDir + "/sounds/" + name + ".wav");
        ASSERT_FALSE(file.empty());
        const auto w = ParseWave(file);
        ASSERT_TRUE(w.has_value()) << "not a RIFF WAVE file with fmt and data chunks";
        EXPECT_TRUE(w->riffSizeMatchesFile);
        EXPECT_EQ(w->formatTag, kPcm);
        EXPECT_EQ(w->bitsPerSample, 16u);
        ASSERT_GE(w->channels, 1u);
        EXPECT_EQ(w->blockAlign, w->channels * 2);
        EXPECT_EQ(w->byteRate, w->sampleRate * w->blockAlign);
        ASSERT_GT(w->byteRate, 0u);
        EXPECT_GT(w->dataBytes, 0u);
        // A click answered by a sound longer than this would still be sounding when
        // a quick player clicks again.
        EXPECT_LT(double(w->dataBytes) / w->byteRate, 0.3);
        EXPECT_LT(file.size(), 16u * 1024) << "should stay a few kilobytes";
    }
}

struct PngSize {
    uint32_t width, height;
};

// A PNG opens with its 8-byte signature and the IHDR chunk, whose first two fields are
// the width and height.
std::optional<PngSize> ReadPngSize(const Bytes& b) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin()) ||
        !TagAt(b, 12, "IHDR"))
        return std::nullopt;
    return PngSize{BigEndian32(b, 16), BigEndian32(b, 20)};
}

TEST(Pictures, HaveTheSizesTheirPlacesExpect) {
    struct Case {
        std::string file;
        uint32_t width, height;
    };
    // The About box draws the banner unscaled into a fixed place, and desktops pick an
    // icon by the size its folder names.
    std::vector<Case> cases = {{"banner.png", 142, 23}};
    for (uint32_t n : {16, 24, 32, 48, 64, 128, 256})
        cases.push_back({"icons/pazuno-" + std::to_string(n) + ".png", n, n});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto size = ReadPngSize(ReadFile(kDataDir + "/" + c.file));
        ASSERT_TRUE(size.has_value()) << "not a PNG file";
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

TEST(Manual, QuotesTheStatusAsTheGameShowsIt) {
    const Bytes bytes = ReadFile(kDataDir + "/readme.htm");
    const std::string manual(bytes.begin(), bytes.end());
    // The window pads its texts with spaces to wipe longer ones; a reader sees them without.
    auto shown = [](std::string text) { return text.erase(text.find_last_not_of(' ') + 1); };
    for (int remaining : {99, 0}) {
        const std::string text =
            "<span class=\"status\">" + shown(CountdownText(remaining)) + "</span>";
        // Once in the Japanese part and once in the English one.
        size_t count = 0;
        for (size_t at = manual.find(text); at != std::string::npos; at = manual.find(text, at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << text;
    }
}

TEST(Manual, EachLanguageLinksToTheOther) {
    const Bytes bytes = ReadFile(kDataDir + "/readme.htm");
    const std::string manual(bytes.begin(), bytes.end());
    const size_t japanese = manual.find("<section id=\"japanese\"");
    const size_t english = manual.find("<section id=\"english\"");
    ASSERT_NE(japanese, std::string::npos);
    ASSERT_NE(english, std::string::npos);
    ASSERT_LT(japanese, english);
    // The link to the English part stands before it, the link back inside it.
    const size_t toEnglish = manual.find("href=\"#english\"");
    EXPECT_LT(toEnglish, english);
    EXPECT_NE(manual.find("href=\"#japanese\"", english), std::string::npos);
}

}  // namespace
