// SPDX-License-Identifier: MIT
#include "Extended.h"

// The error-free transformations below (Knuth's two-sum, Dekker's split and product) are
// exact only with every operation rounded once, to double: the model is built with
// -ffp-contract=off, so no multiply-add is fused.

DoubleDouble DoubleDouble::TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// |a| >= |b|.
DoubleDouble DoubleDouble::QuickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

DoubleDouble DoubleDouble::TwoProduct(double a, double b) {
    // Each factor split into two halves of 26 bits, whose products are exact.
    const auto split = [](double v, double& high, double& low) {
        const double t = 134217729.0 * v;  // 2^27 + 1
        high = t - (t - v);
        low = v - high;
    };
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = DoubleDouble::TwoSum(a.hi, b.hi);
    const DoubleDouble t = DoubleDouble::TwoSum(a.lo, b.lo);
    s = DoubleDouble::QuickTwoSum(s.hi, s.lo + t.hi);
    return DoubleDouble::QuickTwoSum(s.hi, s.lo + t.lo);
}

DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble p = DoubleDouble::TwoProduct(a.hi, b.hi);
    return DoubleDouble::QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble DoubleDouble::DividedBy(double n) const {
    const double q = hi / n;
    const DoubleDouble back = TwoProduct(q, n);
    const DoubleDouble rest = TwoSum(hi, -back.hi);
    return QuickTwoSum(q, (rest.hi + (rest.lo - back.lo + lo)) / n);
}

DoubleDouble::operator int32_t() const {
    const double whole = std::trunc(hi);
    // A hi with a fraction lies at least an ulp from every integer, farther than lo reaches.
    if (whole != hi) return static_cast<int32_t>(whole);
    if (hi > 0 && lo < 0) return static_cast<int32_t>(whole - 1);
    if (hi < 0 && lo > 0) return static_cast<int32_t>(whole + 1);
    return static_cast<int32_t>(whole);
}

// The angle less the nearest multiple k of pi/2, d, formed with pi/2 in three parts (each
// product with k exact but the last, whose error is k * 2^-160), so that even a d of 1e-8
// (a float angle next to a right angle) keeps all its bits; then the Taylor series of sin
// and cos at d, |d| <= pi/4, up to d^29 / 29! and d^28 / 28!: the terms left out are below
// 2^-117 at pi/4.
void DoubleDouble::SineCosine(float angle, DoubleDouble& sine, DoubleDouble& cosine) {
    constexpr double halfPi[] = {0x1.921fb54442d18p0, 0x1.1a62633145c07p-54,
                                 -0x1.f1976b7ed8fbcp-110};
    const double k = std::nearbyint(angle * 0.6366197723675814);  // angle / (pi / 2)
    const DoubleDouble d =
        ((DoubleDouble(angle) - TwoProduct(k, halfPi[0])) - TwoProduct(k, halfPi[1])) -
        k * halfPi[2];
    const DoubleDouble dd = d * d;
    DoubleDouble s = d, c = 1.0, sTerm = d, cTerm = 1.0;
    for (int n = 2; n <= 28; n += 2) {
        cTerm = -(cTerm * dd).DividedBy((n - 1) * n);
        sTerm = -(sTerm * dd).DividedBy(n * (n + 1));
        c = c + cTerm;
        s = s + sTerm;
    }
    // sin(d + k pi/2) and cos(d + k pi/2) by the quarter turn k falls in.
    switch (static_cast<int>(k) & 3) {
        case 0:
            sine = s, cosine = c;
            break;
        case 1:
            sine = c, cosine = -s;
            break;
        case 2:
            sine = -s, cosine = -c;
            break;
        default:
            sine = -c, cosine = s;
            break;
    }
}
