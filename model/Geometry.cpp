// SPDX-License-Identifier: MIT
#include "Geometry.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "Game.h"

namespace {

// The angle is formed in double and only then rounded to float; the step too. The angle
// then accumulates in float, never recomputed from the vertex index (NextAngle).
float FirstAngle(int degrees) {
    return StoredFloat(static_cast<float>(degrees * 3.141592653589793 * (1.0 / 180)));
}
float AngleStep(int sides) {
    return StoredFloat(static_cast<float>(2 * 3.141592653589793 / sides));
}
float NextAngle(float angle, float step) { return StoredFloat(angle + step); }

// The outline the slow way, for any radius, centre and rotation: sines and cosines in
// 80-bit extended precision or more (Extended.h), products and sums too, up to the
// truncation. Near 90 and 180 degrees the sine or cosine falls short of 1 by ~1e-15, which
// extended precision keeps and double would round away, moving the vertex one pixel.
// glibc's sinl/cosl and the x87 fsin/fcos instructions disagree in the last bit for about a
// fifth of the 5400 angles a board can use, but no truncated coordinate differs for radii
// 0..100 and centres -100..599 (checked exhaustively), so the library functions serve.
void ExtendedOutline(TFigure& figure, int degrees) {
    float angle = FirstAngle(degrees);
    const float step = AngleStep(figure.Sides);
    const Extended radius = figure.Radius;
    const Extended cx = figure.CenterX;
    const Extended cy = figure.CenterY;
    for (int i = 0; i < figure.Sides; ++i) {
        Extended sine, cosine;
        ExtendedSineCosine(angle, sine, cosine);
        figure.Outline[i].x = Truncate(sine * radius + cx);
        figure.Outline[i].y = Truncate(cy - cosine * radius);
        angle = NextAngle(angle, step);
    }
    figure.Outline[figure.Sides] = figure.Outline[0];
}

// --- The same outlines from tables ------------------------------------------------------
//
// A vertex coordinate is Truncate(p + c): p = sin(a) * Radius (or -cos(a) * Radius), an
// Extended depending only on sides, rotation, vertex and radius, and c the integer
// centre coordinate. For |c| <= 900 and Radius <= 100 the exact sum lies within 1024 of
// zero, where a 64-bit significand has an ulp of at most 2^-54, so rounding the sum moves
// it by at most 2^-55. Its fractional part is that of p. So whenever p is an integer, or its
// fractional part keeps at least 2^-52 from 0 and from 1, the rounded sum lies in the same
// open interval between two integers as the exact one, and with f = floor(p):
//   Truncate(p + c) = c + f        when c + f >= 0 (or p is an integer),
//   Truncate(p + c) = c + f + 1    when c + f < 0: the sum lies in (c + f, c + f + 1), all
//                                  negative, and truncation moves it up toward zero.
// A rotation with any vertex that misses this margin keeps the extended arithmetic.

constexpr int MaxTabledRadius = 100;
constexpr int MaxTabledCentre = 900;
constexpr int FirstTabledSides = 4;
constexpr int LastTabledSides = 6;
constexpr int TabledKinds = LastTabledSides - FirstTabledSides + 1;

// Sines and cosines of the float angle sequence of every rotation of one kind of polygon.
struct AngleSines {
    Extended sin[LastTabledSides];
    Extended cos[LastTabledSides];
};

// What a rotation's entry holds. Zero, as the tables start, until its slice is made, so that
// one test per outline asks both whether the slice stands and whether the offsets serve.
enum class Entry : uint8_t {
    NotMade = 0,
    Offsets,
    Extended,  // some vertex too close to an integer: use ExtendedOutline
};

// One rotation at one radius: floor(p) per coordinate, and a bit per vertex set when p is
// not an integer, so that a negative sum takes the +1 of truncation toward zero. 16 bytes,
// aligned, so that a rotation never straddles two cache lines.
struct alignas(16) VertexOffsets {
    int8_t x[LastTabledSides];
    int8_t y[LastTabledSides];
    uint8_t fractionalX;
    uint8_t fractionalY;
    Entry entry;
};

}  // namespace

struct OutlineTables {
    VertexOffsets at[TabledKinds][MaxTabledRadius + 1][360];
};

// Zeroed by calloc, which for a block this size mostly maps fresh pages that need no
// clearing: the pages of kinds and radii never built are then never touched. (calloc
// creates the aggregate with the zero bytes as its values.)
OutlineTablesPtr MakeOutlineTables() {
    OutlineTablesPtr tables(static_cast<OutlineTables*>(std::calloc(1, sizeof(OutlineTables))));
    if (!tables) throw std::bad_alloc();
    return tables;
}
void FreeOutlineTables::operator()(OutlineTables* tables) const { std::free(tables); }

namespace {

// Sines and cosines of every rotation of every kind, every vertex's angle accumulated in float
// as ExtendedOutline does. The same for every game, so made once, by the first slice any
// game makes; most of its work is the argument reduction of sinl (docs/performance.md).
struct SineTable {
    AngleSines of[TabledKinds][360];
    SineTable();
};

SineTable::SineTable() {
    for (int kind = 0; kind < TabledKinds; ++kind) {
        const float step = AngleStep(kind + FirstTabledSides);
        for (int degrees = 0; degrees < 360; ++degrees) {
            float angle = FirstAngle(degrees);
            for (int i = 0; i < kind + FirstTabledSides; ++i) {
                ExtendedSineCosine(angle, of[kind][degrees].sin[i], of[kind][degrees].cos[i]);
                angle = NextAngle(angle, step);
            }
        }
    }
}

const AngleSines* SinesOf(int sides) {
    static const SineTable table;
    return table.of[sides - FirstTabledSides];
}

struct Offset {
    int32_t floor;
    bool fractional;
    bool safe;
};

Offset OffsetOf(Extended p) {
    const Extended margin = 0x1p-52L;
    const int32_t t = static_cast<int32_t>(p);
    const int32_t floor = p < t ? t - 1 : t;
    // Within an ulp of the true fraction, which is far finer than the margin; a fraction
    // that rounds to 1 fails the margin as it should.
    const Extended fraction = p - floor;
    const bool fractional = fraction != 0;
    return {floor, fractional, !fractional || (fraction >= margin && fraction <= 1 - margin)};
}

// Every rotation of one kind at one radius, made once per kind and radius that a game's
// outlines use (about 25 for one board, 40 for twenty), out of the way of the lookups.
void MakeSlice(OutlineTables& tables, int sides, int radius) {
    const AngleSines* sines = SinesOf(sides);
    const Extended r = radius;
    for (int degrees = 0; degrees < 360; ++degrees) {
        VertexOffsets& v = tables.at[sides - FirstTabledSides][radius][degrees];
        v = {};
        bool extended = false;
        for (int i = 0; i < sides; ++i) {
            // The same products as ExtendedOutline forms; -(cos * r) is exact, and c - q
            // rounds as c + (-q) does.
            const Offset x = OffsetOf(sines[degrees].sin[i] * r);
            const Offset y = OffsetOf(-(sines[degrees].cos[i] * r));
            v.x[i] = static_cast<int8_t>(x.floor);
            v.y[i] = static_cast<int8_t>(y.floor);
            v.fractionalX |= static_cast<uint8_t>(x.fractional << i);
            v.fractionalY |= static_cast<uint8_t>(y.fractional << i);
            extended = extended || !x.safe || !y.safe;
        }
        v.entry = extended ? Entry::Extended : Entry::Offsets;
    }
}

int32_t TabledCoordinate(int32_t centre, int8_t floor, uint8_t fractionalBits, int i) {
    const int32_t sum = centre + floor;
    const int32_t negative = sum < 0;  // no branch: near the edge it goes either way
    return sum + (negative & (fractionalBits >> i));
}

// Near the top or left edge some sums may be negative and truncate upward.
[[gnu::noinline]] void NearZeroOutline(TFigure& f, const VertexOffsets& v) {
    for (int i = 0; i < f.Sides; ++i)
        f.Outline[i] = {TabledCoordinate(f.CenterX, v.x[i], v.fractionalX, i),
                        TabledCoordinate(f.CenterY, v.y[i], v.fractionalY, i)};
    f.Outline[f.Sides] = f.Outline[0];
}

bool Tabled(const TFigure& f, int degrees) {
    return f.Sides >= FirstTabledSides && f.Sides <= LastTabledSides && f.Radius >= 0 &&
           f.Radius <= MaxTabledRadius && degrees >= 0 && degrees < 360 &&
           f.CenterX >= -MaxTabledCentre && f.CenterX <= MaxTabledCentre &&
           f.CenterY >= -MaxTabledCentre && f.CenterY <= MaxTabledCentre;
}

// A rotation the offsets do not serve: its slice is not made yet, or it keeps the extended
// arithmetic. Out of line, so that the lookup saves nothing on entry.
[[gnu::noinline]] void OffTheTables(TFigure& figure, int degrees, OutlineTables& tables,
                                    const VertexOffsets& v) {
    if (v.entry == Entry::Extended) return ExtendedOutline(figure, degrees);
    MakeSlice(tables, figure.Sides, figure.Radius);
    BuildOutlineRotated(figure, degrees, tables);
}

}  // namespace

void BuildOutline(TFigure& figure, RandomSource& random) {
    if (figure.Sides == 0) {
        figure.Outline[0] = CenterOf(figure);
        return;
    }
    BuildOutlineRotated(figure, random.RandomBelow(360));
}

void BuildOutline(TFigure& figure, RandomSource& random, OutlineTables& tables) {
    if (figure.Sides == 0) {
        figure.Outline[0] = CenterOf(figure);
        return;
    }
    BuildOutlineRotated(figure, random.RandomBelow(360), tables);
}

void BuildOutlineRotated(TFigure& figure, int degrees) {
    if (figure.Sides == 0) {
        figure.Outline[0] = CenterOf(figure);
        return;
    }
    ExtendedOutline(figure, degrees);
}

void BuildOutlineRotated(TFigure& figure, int degrees, OutlineTables& tables) {
    if (figure.Sides == 0) {
        figure.Outline[0] = CenterOf(figure);
        return;
    }
    if (!Tabled(figure, degrees)) return ExtendedOutline(figure, degrees);
    const VertexOffsets& v = tables.at[figure.Sides - FirstTabledSides][figure.Radius][degrees];
    // Every way out of here but the loop below is a tail call: nothing to save on entry.
    if (v.entry != Entry::Offsets) return OffTheTables(figure, degrees, tables, v);
    const int32_t cx = figure.CenterX, cy = figure.CenterY;
    if (cx < figure.Radius || cy < figure.Radius) return NearZeroOutline(figure, v);
    // floor(p) >= -Radius: no sum is negative, so none needs the +1.
    for (int i = 0; i < figure.Sides; ++i) figure.Outline[i] = {cx + v.x[i], cy + v.y[i]};
    figure.Outline[figure.Sides] = figure.Outline[0];
}

bool PointInFigure(const TFigure& figure, TPoint p) {
    if (figure.Sides == 0) return CloserThan(p, CenterOf(figure), figure.Radius);
    return PointInOutline(figure, p);
}

int Game::FigureAt(TPoint p) const {
    for (int i = 0; i < FigureCount; ++i)
        if (PointInFigure(FigureTable[i], p)) return i;
    return NoFigure;
}
