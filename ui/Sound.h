// SPDX-License-Identifier: MIT
// Short sounds by name ("snd_ok", "snd_ng", "snd_help"), played without waiting.
#pragma once

#include <memory>
#include <string>

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Audio outputs present now; with none the game never asks for a sound.
    virtual int OutputDeviceCount() = 0;
    // Starts the sound, stopping any sound still playing, and returns at once.
    virtual void Play(const std::string& name) = 0;
};

// The desktop's audio: "NAME.wav" from the working folder or the installed data folder,
// loaded ahead so a click sounds at once; the desktop's beep for a name with no file.
std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer();

inline constexpr const char* SoundOk = "snd_ok";
inline constexpr const char* SoundNg = "snd_ng";
inline constexpr const char* SoundHelp = "snd_help";
