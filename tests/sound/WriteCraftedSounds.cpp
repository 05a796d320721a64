// SPDX-License-Identifier: MIT
// Writes the crafted sound files, each as DIR/NAME.wav, for tests that give them to the
// real game:
//   pazuno-crafted-sounds DIR
#include <fstream>
#include <iostream>

#include "CraftedSounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pazuno-crafted-sounds DIR\n";
        return 2;
    }
    for (const CraftedSound& sound : CraftedSounds()) {
        const std::string path = std::string(argv[1]) + "/" + sound.name + ".wav";
        std::ofstream file(path, std::ios::binary);
        if (!file.write(sound.bytes.data(), static_cast<std::streamsize>(sound.bytes.size()))) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
