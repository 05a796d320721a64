// SPDX-License-Identifier: MIT
// Sound files read, not trusted, with no sound server anywhere: every crafted file, read
// from its folder as the player reads it, either gives the sound it holds or is refused,
// in bounded memory; the game's own sounds are read whole.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "Clips.h"
#include "CraftedSounds.h"

namespace {

// The process's peak resident memory, reset to what it holds now: Linux keeps the peak as
// VmHWM and resets it when 5 is written to clear_refs. Every block of 64 KiB or more is
// given fresh pages of its own and returned when freed (glibc would otherwise raise that
// threshold as large blocks are freed, and serve them from pages already resident), so
// that a reading's large blocks all show in its peak.
class PeakMemory {
  public:
    static void FreshPagesForLargeBlocks() { mallopt(M_MMAP_THRESHOLD, 64 << 10); }
    static bool Reset() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }
    static long Kib(const std::string& field) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
        return -1;
    }
};

// A crafted file's reading may hold this much more memory at its peak than before: the
// file's bytes while they are decoded (the largest read here is 750 KiB) and the clip (750
// KiB at most); the sanitized build's shadow memory and redzones add to each allocation.
constexpr long PeakLimitKib = 8 << 10;

std::filesystem::path TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pazuno-clips-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

TEST(ClipDecodeTest, CraftedFilesGiveWhatTheyHoldOrAreRefused) {
    const std::filesystem::path folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    PeakMemory::FreshPagesForLargeBlocks();
    const bool peakKnown = PeakMemory::Reset();
    if (!peakKnown) std::printf("the peak memory cannot be reset here; only the clips are sized\n");
    // The time is printed, not judged: on a busy machine it is mostly the wait for a core,
    // which the processor time leaves out.
    std::printf("%-26s %9s %8s %9s %9s %9s %8s\n", "file", "bytes", "gives", "held B", "peak KiB",
                "read ms", "cpu ms");
    for (const CraftedSound& sound : CraftedSounds()) {
        SCOPED_TRACE(sound.name);
        std::ofstream(folder / (sound.name + ".wav"), std::ios::binary) << sound.bytes;

        PeakMemory::Reset();
        const long before = PeakMemory::Kib("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t startCpu = std::clock();
        Clips clips;
        clips.Read({sound.name}, {folder.string()}, {});
        const Clip* clip = clips.Find(sound.name);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        const double cpu = 1000.0 * static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
        const long peak = peakKnown ? PeakMemory::Kib("VmHWM") - before : -1;

        const size_t held = clip ? clip->samples.capacity() * sizeof(short) : 0;
        const std::string gives =
            clip ? std::to_string(clip->samples.size() / clip->format.channels) + " fr" : "refused";
        std::printf("%-26s %9zu %8s %9zu %9ld %9.2f %8.2f\n", sound.name.c_str(),
                    sound.bytes.size(), gives.c_str(), held, peak, took.count(), cpu);

        EXPECT_LE(held, MaxClipSamples * sizeof(short));
        if (peakKnown) {
            EXPECT_LE(peak, PeakLimitKib);
        }
        ASSERT_EQ(clip != nullptr, sound.plays.has_value());
        if (!clip) continue;
        EXPECT_EQ(clip->format.rate, static_cast<uint32_t>(sound.plays->rate));
        EXPECT_EQ(clip->format.channels, sound.plays->channels);
        EXPECT_EQ(clip->format.format, PA_SAMPLE_S16NE);
        EXPECT_TRUE(clip->samples == sound.plays->samples)
            << clip->samples.size() << " samples read, " << sound.plays->samples.size() << " held";
    }
    std::filesystem::remove_all(folder);
}

// The checks that refuse crafted files must let the game's own sounds through whole, read
// from their folder as the player reads them.
TEST(ClipDecodeTest, GameSoundsAreReadWhole) {
    Clips clips;
    const std::vector<std::string> names = {"snd_ok", "snd_ng", "snd_help"};
    clips.Read(names, {PAZUNO_SOUNDS_DIR}, {});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = PAZUNO_SOUNDS_DIR "/" + name + ".wav";
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        sf_close(file);
        const Clip* clip = clips.Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples.size(), static_cast<size_t>(info.frames * info.channels));
        EXPECT_EQ(clip->format.rate, static_cast<uint32_t>(info.samplerate));
    }
}
