// SPDX-License-Identifier: MIT
// Sound files a player could leave in the game's folder under a sound's name, made from
// scratch: sounds known sample for sample, written by libsndfile, some with their header
// patched to claim another length, rate or channel count than they hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct HeldSound {
    int rate = 0;
    int channels = 0;
    std::vector<short> samples;  // frame after frame, the channels side by side
};

struct CraftedSound {
    std::string name;  // also a file name: letters, digits and dashes
    std::string bytes;
    // What reading it must give: the sound it holds, or none when it must be refused.
    std::optional<HeldSound> plays;
};

// Empty and random files, headers claiming 2^31 and 2^35 frames or no length at all, rates
// and channel counts the sound server cannot play, rates at and below the lowest played,
// sounds at and past the longest a clip holds (by time at a low rate, by memory at a high
// one, and where the two meet), and a plain short sound.
std::vector<CraftedSound> CraftedSounds();
