// SPDX-License-Identifier: MIT
// The precision an outline's vertices are worked out in: the x87's 80-bit extended format,
// a 64-bit significand, or more. long double gives it on amd64 and i386 (64 bits), arm64,
// riscv64 and s390x (113) and ppc64el (a pair of doubles, 106). Where long double is a mere
// double (armhf, armel, mipsel) a pair of doubles stands in for it: in double a sine that
// falls 7e-17 short of 1 rounds to 1, or 1 - 1.1e-16, and a sum such as 240 + 0.999...9
// to 241, each a pixel off.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// A number as the unevaluated sum of two doubles, hi + lo with |lo| at most half an ulp
// of hi: some 106 bits. Sums, differences and products are accurate to about 2^-104 of
// the result. Only where doubles are rounded as doubles (not on the x87, whose long double
// is wide enough anyway).
class DoubleDouble {
  public:
    DoubleDouble() = default;
    // Not explicit: numbers mix with it as they do with long double.
    DoubleDouble(double v) : hi(v) {}

    // Of a float angle in radians, as accurate as the pair holds.
    static void SineCosine(float angle, DoubleDouble& sine, DoubleDouble& cosine);

    friend DoubleDouble operator+(DoubleDouble a, DoubleDouble b);
    friend DoubleDouble operator*(DoubleDouble a, DoubleDouble b);
    friend DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + -b; }
    DoubleDouble operator-() const { return {-hi, -lo}; }
    // The sign of the difference, which the pair forms exactly enough to tell.
    friend bool operator==(DoubleDouble a, DoubleDouble b) { return (a - b).hi == 0; }
    friend bool operator<(DoubleDouble a, DoubleDouble b) { return (a - b).hi < 0; }
    friend bool operator<=(DoubleDouble a, DoubleDouble b) { return (a - b).hi <= 0; }
    friend bool operator>=(DoubleDouble a, DoubleDouble b) { return (a - b).hi >= 0; }
    // Toward zero, as a cast of a long double does.
    explicit operator int32_t() const;

  private:
    DoubleDouble(double h, double l) : hi(h), lo(l) {}
    static DoubleDouble TwoSum(double a, double b);
    static DoubleDouble QuickTwoSum(double a, double b);
    static DoubleDouble TwoProduct(double a, double b);
    DoubleDouble DividedBy(double n) const;

    double hi = 0;
    double lo = 0;
};

#if LDBL_MANT_DIG >= 64
using Extended = long double;
inline void ExtendedSineCosine(float angle, Extended& sine, Extended& cosine) {
    sine = sinl(angle);
    cosine = cosl(angle);
}
#else
using Extended = DoubleDouble;
inline void ExtendedSineCosine(float angle, Extended& sine, Extended& cosine) {
    DoubleDouble::SineCosine(angle, sine, cosine);
}
#endif
