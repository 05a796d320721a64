// SPDX-License-Identifier: MIT
// The figure record, the walls around the board, and the arithmetic every other part of
// the model shares. The table that holds a board belongs to its game (Game.h).
#pragma once

#include <cstdint>

#include "Extended.h"

struct TPoint {
    int32_t x;
    int32_t y;
};

inline bool operator==(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }

// 21 signed words. Sides: 0 circle, 1 wall (one directed edge), 4..6 regular polygon.
// Outline: polygon vertices 0..Sides-1 plus a closing copy of vertex 0 at [Sides];
// a circle keeps its centre in [0]; a wall its edge in [0]..[1].
struct TFigure {
    int32_t Number;
    int32_t Radius;
    int32_t Sides;
    int32_t CenterX;
    int32_t CenterY;
    TPoint Outline[8];
};
static_assert(sizeof(TFigure) == 21 * sizeof(int32_t), "the record is 21 plain words");

inline constexpr int BoardWidth = 480;
inline constexpr int BoardHeight = 420;
inline constexpr int FigureCapacity = 500;
inline constexpr int WallCount = 4;
inline constexpr int FiguresPerBoard = 100;

// The four walls: half-planes just outside the board, one directed edge each. Number and
// Radius are 0.
TFigure WallFigure(int index);

// 32-bit linear congruential source; Random15 yields 0..32767. Inline: a board takes
// half a million draws.
class RandomSource {
  public:
    void SeedRandom(uint32_t seed) { state = seed; }
    uint32_t RandomState() const { return state; }
    int Random15() {
        state = state * 22695477u + 1u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }
    // A draw scaled to n (n <= 480): (Random15() * n) >> 15, so 0..n-1.
    int RandomBelow(uint32_t n) {
        return static_cast<int>((static_cast<uint32_t>(Random15()) * n) >> 15);
    }

  private:
    uint32_t state = 0;
};

// A float as the board's arithmetic keeps it: rounded to float where it is stored. The x87
// of i386 holds float results in 80-bit registers, and GCC before 13 rounds them in C++
// only when it happens to spill them, so an angle summed vertex by vertex or a normal
// divided out could carry its extra bits into the next step and move a vertex or a rim
// point by a pixel. A store through a volatile is rounded by every compiler. Where floats
// are evaluated as floats (every other architecture Debian builds for) it is the value
// itself and costs nothing. (Rounding a float sum, quotient or square root first to 64
// bits and then to 24 gives the correctly rounded float: 64 >= 2 * 24 + 2.)
inline float StoredFloat(float v) {
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
    volatile float stored = v;
    return stored;
#else
    return v;
#endif
}

// Rounds toward zero, as a cast does: 2.9 -> 2, -0.5 -> 0, -1.7 -> -1.
inline int32_t Truncate(Extended v) { return static_cast<int32_t>(v); }
inline int32_t Truncate(double v) { return static_cast<int32_t>(v); }

// Truncated Euclidean distance. The sum of squares is an exact 32-bit integer and a
// correctly rounded double square root never crosses an integer, so this is the integer
// square root: Distance(a, b) < L exactly when dx*dx + dy*dy < L*L (L >= 0).
int32_t Distance(TPoint a, TPoint b);
// The same comparison without the square root.
inline bool CloserThan(TPoint a, TPoint b, int32_t limit) {
    const int32_t dx = a.x - b.x;
    const int32_t dy = a.y - b.y;
    return limit > 0 && dx * dx + dy * dy < limit * limit;
}
