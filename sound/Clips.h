// SPDX-License-Identifier: MIT
// The game's sounds as samples, read once and kept for the run.
#pragma once

#include <pulse/sample.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// A sound decoded once: the file's own samples, rate and channels, handed to the server as
// they are (the server converts to the device's rate).
struct Clip {
    pa_sample_spec format{};     // sample type, rate and channels, in the server's terms
    std::vector<short> samples;  // frame after frame, the channels of a frame side by side
};

// A sound answers a click and the next click's sound stops it, but nothing stops the
// last figure's: none plays longer than this, whatever its rate (at 8 kHz, 32,000 frames).
inline constexpr std::uint32_t MaxClipSeconds = 4;
// The most samples a clip holds, all channels counted: 4 s of stereo at 48 kHz, 750 KiB.
// The game's own sounds, mono at 11025 Hz and under 0.3 s, use under 1 % of it; a sound
// of more channels or a higher rate may be shorter.
inline constexpr std::size_t MaxClipSamples = std::size_t{MaxClipSeconds} * 48000 * 2;
// The lowest rate played, where both sound servers still play a sound whole but for a few
// milliseconds at its ends; below a few hundred hertz PipeWire drops ever more of it, and
// all of it at rates PulseAudio still plays (docs/sound.md). The slowest rate in common
// use is the telephone's 8 kHz: a player's own file loses nothing here.
inline constexpr std::uint32_t MinClipRate = 1000;
// The largest file read at all: the longest clip as 64-bit samples (the widest a sound
// file stores), with room for a header and tags. It bounds the reading time as
// MaxClipSamples bounds the memory: a click sound is no bigger.
inline constexpr std::int64_t MaxClipFileBytes = std::int64_t{8} << 20;

// The most frames a clip of this rate and channel count may hold: the shorter of the
// time and memory limits.
std::size_t MaxClipFrames(const pa_sample_spec& format);

// The sound in a file's bytes as 16-bit samples, whatever sample format it stores. Any
// file in the working folder with a sound's name comes here, so its header's length is a
// hint at most. None when it holds no sound, has a rate or channel count the sound server
// cannot play (MinClipRate included), or is larger than MaxClipFileBytes or longer than
// MaxClipFrames.
std::optional<Clip> DecodeClip(std::string_view bytes);

// The game's sounds by name ("snd_ok"), each "NAME.wav" looked for as the game finds its
// files, read at once and kept for the run, a refused one as refused (the caller beeps
// instead). A clip keeps its address and its samples for the run, so a sound player's own
// thread may read one it was handed.
class Clips {
  public:
    // Reads every name's file, in a process of its own (ClipFiles.h). Once `stop` is
    // requested it waits no more: the names not read by then stay without a sound.
    void Read(const std::vector<std::string>& names, const std::vector<std::string>& folders,
              std::stop_token stop);
    // Null when the sound was not read, has no file, or its file was refused.
    const Clip* Find(const std::string& name) const;

  private:
    std::map<std::string, std::optional<Clip>> byName;
};
