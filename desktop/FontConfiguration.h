// SPDX-License-Identifier: MIT
// The system's font configuration, read ahead of the first font the game asks for.
#pragma once

#include <thread>

// Starts reading the font configuration (its many files, and the caches of every installed
// face) on a thread of its own, so that it is done while the application object is being
// made, which needs no fonts. Join the thread before the first font is used: Qt would read
// the configuration itself otherwise (docs/performance.md).
std::thread ReadFontConfiguration();
