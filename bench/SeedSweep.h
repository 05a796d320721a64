// SPDX-License-Identifier: MIT
// Benchmarks that time whole boards take one pass over the same seeds per run, so that
// their figures compare with each other and from run to run.
#pragma once

#include <algorithm>
#include <vector>

inline constexpr int BoardSeeds = 200;  // seeds 1..200

// The next seed of the pass, wrapping to 1 after the last.
inline unsigned NextSeed(unsigned seed) { return seed % BoardSeeds + 1; }

// The middle of the per-board times, in milliseconds. Unlike the mean it does not see the
// first board of a process, which meets cold caches.
inline double MedianMs(std::vector<double> seconds) {
    if (seconds.empty()) return 0;
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    return *middle * 1e3;
}
