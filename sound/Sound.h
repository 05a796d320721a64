// SPDX-License-Identifier: MIT
// Short sounds by name ("snd_ok", "snd_ng", "snd_help"), played without waiting.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Audio outputs known now; with none the game never asks for a sound. A sound server
    // answers in its own time, so this may be 0 at first and the count come later through
    // WhenOutputsFound.
    virtual int OutputDeviceCount() = 0;
    // `found` gets the count once the server has answered, if it had not yet when
    // OutputDeviceCount was asked, on the thread that made the player (the window's), where
    // the receiver lives too. The answer may take any time: once the receiver is gone,
    // `found` is never called. Players that know at once never call it.
    virtual void WhenOutputsFound(QObject* receiver, std::function<void(int)> found) {
        (void)receiver;
        (void)found;
    }
    // Gets ready to play, in its own time; no outputs are counted before. The window calls
    // it when a menu first opens, as every sound follows a menu command. On the thread
    // that made the player; once is enough.
    virtual void Open() {}
    // Starts the sound, stopping any sound still playing, and returns at once.
    virtual void Play(const std::string& name) = 0;
};

inline constexpr const char* SoundOk = "snd_ok";
inline constexpr const char* SoundNg = "snd_ng";
inline constexpr const char* SoundHelp = "snd_help";

// What the desktop's player takes from the game it plays for.
struct DesktopSound {
    // The names the sound server's mixer shows for the game and its sounds, and the
    // desktop entry's, which ties them to the game's icon.
    std::string applicationName;
    std::string applicationId;
    // The folders each "NAME.wav" is looked for in, in order: the first that holds it as a
    // regular file gives it. Paths in the file system's own encoding.
    std::vector<std::string> folders;
    // The desktop's beep, on the thread that made the player.
    std::function<void()> beep;
};

// The desktop's audio: SoundOk, SoundNg and SoundHelp read from their files when the
// player is opened, so a click sounds at once (Clips.h); the beep for a name with no file
// or a file refused, for a sound asked for before the files are read, or while the sound
// server is away. Never waits for the server, the system bus or the files: neither a
// sound nor the player's end.
std::unique_ptr<SoundPlayer> MakeDesktopSoundPlayer(DesktopSound desktop);
