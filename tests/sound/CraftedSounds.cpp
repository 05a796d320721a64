// SPDX-License-Identifier: MIT
#include "CraftedSounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

#include "Clips.h"

namespace {

// libsndfile writing into a string, so that the bytes can be patched before any file exists.
struct Memory {
    std::string bytes;
    sf_count_t at = 0;
};

sf_count_t Length(void* memory) {
    return static_cast<sf_count_t>(static_cast<Memory*>(memory)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* memory) {
    auto* m = static_cast<Memory*>(memory);
    const sf_count_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : Length(m);
    m->at = from + offset;
    return m->at;
}

sf_count_t Read(void* to, sf_count_t count, void* memory) {
    auto* m = static_cast<Memory*>(memory);
    const sf_count_t n = std::clamp<sf_count_t>(Length(m) - m->at, 0, count);
    std::memcpy(to, m->bytes.data() + m->at, static_cast<size_t>(n));
    m->at += n;
    return n;
}

sf_count_t Write(const void* from, sf_count_t count, void* memory) {
    auto* m = static_cast<Memory*>(memory);
    const auto end = static_cast<size_t>(m->at + count);
    if (m->bytes.size() < end) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->at, from, static_cast<size_t>(count));
    m->at += count;
    return count;
}

sf_count_t Tell(void* memory) { return static_cast<Memory*>(memory)->at; }

std::string Encode(const HeldSound& sound, int format) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    Memory memory;
    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = sound.channels;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        throw std::runtime_error(std::string("libsndfile cannot write: ") + sf_strerror(nullptr));
    const sf_count_t frames = static_cast<sf_count_t>(sound.samples.size()) / sound.channels;
    const bool whole = sf_writef_short(file, sound.samples.data(), frames) == frames;
    sf_close(file);
    if (!whole) throw std::runtime_error("libsndfile wrote part of a sound");
    return memory.bytes;
}

// A sound known sample for sample: a saw of its own pitch on each channel, in whole
// multiples of 256 so that an 8-bit file holds it exactly too.
HeldSound Saw(int rate, int channels, int frames) {
    HeldSound sound{rate, channels, {}};
    sound.samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            sound.samples.push_back(static_cast<short>(((i * (3 + 2 * c)) % 200 - 100) * 256));
    return sound;
}

// 0.1 s at the game's own rate.
constexpr int Rate = 11025;
constexpr int TenthFrames = Rate / 10;

void PutLittle(std::string& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

// Where a RIFF-style chunk's size field is (just after its four-letter name).
size_t ChunkSizeAt(const std::string& bytes, const char* name) {
    const size_t at = bytes.find(name, 12);
    if (at == std::string::npos) throw std::runtime_error(std::string("no chunk ") + name);
    return at + 4;
}

// A WAV of 8-bit samples (one byte a frame, so that a 32-bit size can claim 2^31 frames)
// whose data chunk and RIFF size claim `frames`; libsndfile believes the file's end.
std::string WavClaiming(const HeldSound& sound, uint64_t frames) {
    std::string bytes = Encode(sound, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    const size_t data = ChunkSizeAt(bytes, "data");
    PutLittle(bytes, data, frames, 4);
    PutLittle(bytes, 4, data + 4 + frames - 8, 4);
    return bytes;
}

// RF64, WAV's form with 64-bit sizes (in its ds64 chunk: RIFF size, data size, frame count),
// claiming `frames` of 16-bit mono.
std::string Rf64Claiming(const HeldSound& sound, uint64_t frames) {
    std::string bytes = Encode(sound, SF_FORMAT_RF64 | SF_FORMAT_PCM_16);
    const size_t ds64 = ChunkSizeAt(bytes, "ds64") + 4;
    const uint64_t dataBytes = 2 * frames;
    PutLittle(bytes, ds64, dataBytes + bytes.size() - 8, 8);
    PutLittle(bytes, ds64 + 8, dataBytes, 8);
    PutLittle(bytes, ds64 + 16, frames, 8);
    return bytes;
}

// A FLAC whose STREAMINFO (the first block, after "fLaC" and its 4-byte block header)
// gives `frames` as its total, a 36-bit field at bits 108-143; 0 means unknown, as an
// encoder writing to a pipe leaves it.
std::string FlacClaiming(const HeldSound& sound, uint64_t frames) {
    std::string bytes = Encode(sound, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    if (bytes.compare(0, 4, "fLaC") != 0) throw std::runtime_error("not a FLAC stream");
    const size_t total = 8 + 13;
    bytes.at(total) = static_cast<char>((bytes.at(total) & 0xf0) | ((frames >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i)
        bytes.at(total + 1 + i) = static_cast<char>(frames >> (8 * (3 - i)));
    return bytes;
}

std::string Wav(const HeldSound& sound) { return Encode(sound, SF_FORMAT_WAV | SF_FORMAT_PCM_16); }

// A plain WAV whose fmt chunk is patched to another rate (and byte rate): libsndfile
// writes no rate it considers wrong.
std::string WavAtRate(const HeldSound& sound, uint32_t rate) {
    std::string bytes = Wav(sound);
    const size_t fmt = ChunkSizeAt(bytes, "fmt ") + 4;
    PutLittle(bytes, fmt + 4, rate, 4);
    PutLittle(bytes, fmt + 8, uint64_t{rate} * 2 * static_cast<uint64_t>(sound.channels), 4);
    return bytes;
}

// A plain WAV with a tag chunk of `extra` bytes after its sound.
std::string WavWithTags(const HeldSound& sound, uint32_t extra) {
    std::string bytes = Wav(sound);
    bytes += "LIST";
    bytes.append(4, '\0');
    PutLittle(bytes, bytes.size() - 4, extra, 4);
    bytes.append(extra, '\0');
    PutLittle(bytes, 4, bytes.size() - 8, 4);
    return bytes;
}

std::string RandomBytes(size_t count) {
    std::mt19937 random(21);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// The same samples, said to be at another rate.
HeldSound AtRate(HeldSound sound, int rate) {
    sound.rate = rate;
    return sound;
}

}  // namespace

std::vector<CraftedSound> CraftedSounds() {
    const HeldSound mono = Saw(Rate, 1, TenthFrames);
    const HeldSound stereo = Saw(Rate, 2, TenthFrames);
    // The longest clip by time, at a telephone's rate, and one frame more.
    const int telephone = 8000;
    const int longestFrames = static_cast<int>(MaxClipSeconds) * telephone;
    const HeldSound longestSlow = Saw(telephone, 1, longestFrames);
    const HeldSound tooLongSlow = Saw(telephone, 1, longestFrames + 1);
    // The longest clip at 48 kHz stereo, where the limits of time and memory meet, and one
    // frame more.
    const int capFrames = static_cast<int>(MaxClipSamples / 2);
    const HeldSound longest = Saw(48000, 2, capFrames);
    const HeldSound tooLong = Saw(48000, 2, capFrames + 1);
    // At 96 kHz stereo the memory gives out after 2 s, half the time: the longest, and one
    // frame more.
    const HeldSound longestFast = Saw(96000, 2, capFrames);
    const HeldSound tooLongFast = Saw(96000, 2, capFrames + 1);
    const HeldSound mostChannels = Saw(Rate, 32, TenthFrames);
    const HeldSound channels33 = Saw(Rate, 33, TenthFrames);
    const HeldSound channels257 = Saw(Rate, 257, TenthFrames);
    const auto lowest = static_cast<int>(MinClipRate);
    const uint64_t frames31 = uint64_t{1} << 31;
    const uint64_t frames35 = uint64_t{1} << 35;
    return {
        {"empty", "", std::nullopt},
        {"random-bytes", RandomBytes(64 << 10), std::nullopt},
        {"wav-claims-2pow31-frames", WavClaiming(mono, frames31), mono},
        {"rf64-claims-2pow35-frames", Rf64Claiming(mono, frames35), mono},
        {"rf64-claims-2pow31-frames", Rf64Claiming(mono, frames31), mono},
        {"flac-claims-2pow31-frames", FlacClaiming(mono, frames31), mono},
        {"flac-claims-2pow35-frames", FlacClaiming(mono, frames35), mono},
        {"flac-no-total-mono", FlacClaiming(mono, 0), mono},
        {"flac-no-total-stereo", FlacClaiming(stereo, 0), stereo},
        {"257-channels", Wav(channels257), std::nullopt},
        {"33-channels", Wav(channels33), std::nullopt},
        {"32-channels", Wav(mostChannels), mostChannels},
        {"0-hz", WavAtRate(mono, 0), std::nullopt},
        {"1-hz", WavAtRate(mono, 1), std::nullopt},
        {"below-lowest-rate", WavAtRate(mono, MinClipRate - 1), std::nullopt},
        {"lowest-rate", WavAtRate(mono, MinClipRate), AtRate(mono, lowest)},
        {"1000000-hz", WavAtRate(mono, 1000000), std::nullopt},
        {"valid-short", Wav(mono), mono},
        {"longest-at-8-khz", Wav(longestSlow), longestSlow},
        {"one-frame-too-long-at-8-khz", Wav(tooLongSlow), std::nullopt},
        {"longest-clip", Wav(longest), longest},
        {"one-frame-too-long", Wav(tooLong), std::nullopt},
        {"longest-at-96-khz-stereo", Wav(longestFast), longestFast},
        {"one-frame-too-long-at-96-khz", Wav(tooLongFast), std::nullopt},
        {"9-mib-of-tags", WavWithTags(mono, 9 << 20), std::nullopt},
    };
}
