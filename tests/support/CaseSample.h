// SPDX-License-Identifier: MIT
// The long sweeps that hold the model to a plain restatement case by case take one case in
// N when PAZUNO_ONE_CASE_IN=N is set. A cross build's tests run under an emulator, 10 to
// 60 times slower than here (./build.sh cross sets it), and there the boards themselves
// are compared with the host's, byte for byte, over 2,048 seeds: a sample shows that the
// target computes what the sweeps hold, and the native run, which leaves it unset, takes
// every case.
#pragma once

#include <cstdint>
#include <cstdlib>

inline int OneCaseIn() {
    const char* every = std::getenv("PAZUNO_ONE_CASE_IN");
    const int n = every ? std::atoi(every) : 1;
    return n > 1 ? n : 1;
}

// How many of `count` cases a sweep of consecutive cases takes: at least one.
inline int SampledCount(int count) {
    const int taken = count / OneCaseIn();
    return taken > 0 ? taken : 1;
}

// For sweeps over a grid of cases: one case in N, the first among them. The k-th case is
// taken when the fractional part of k times the golden ratio falls below 1/N (a Weyl
// sequence), so the sample spreads over every axis of the grid where a plain stride could
// fall in step with one (every 10th of 360 rotations is always the same rotation mod 10).
class CaseSample {
  public:
    bool Takes() { return seen++ * 2654435769u < limit; }

  private:
    uint32_t limit = UINT32_MAX / static_cast<uint32_t>(OneCaseIn());
    uint32_t seen = 0;
};
