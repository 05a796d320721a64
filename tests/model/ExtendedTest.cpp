// SPDX-License-Identifier: MIT
// Where long double is a mere double, a pair of doubles works the outlines out (Extended.h).
// Held here to the 80-bit arithmetic it stands in for, on a machine that has it.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "CaseSample.h"
#include "Extended.h"
#include "Figure.h"

namespace {

// The float angles of every vertex of every rotation of every kind, accumulated vertex by
// vertex as an outline does.
std::vector<float> BoardAngles() {
    std::vector<float> angles;
    for (int sides = 4; sides <= 6; ++sides) {
        const float step = StoredFloat(static_cast<float>(2 * 3.141592653589793 / sides));
        for (int degrees = 0; degrees < 360; ++degrees) {
            float angle =
                StoredFloat(static_cast<float>(degrees * 3.141592653589793 * (1.0 / 180)));
            for (int i = 0; i < sides; ++i, angle = StoredFloat(angle + step))
                angles.push_back(angle);
        }
    }
    return angles;
}

bool Near(DoubleDouble pair, long double wide) {
    const double high = static_cast<double>(wide);
    const DoubleDouble apart = pair - (DoubleDouble(high) + static_cast<double>(wide - high));
    return apart <= 0x1p-62 && apart >= -0x1p-62;
}

}  // namespace

// Every vertex coordinate a board's polygons can have, and those of figures far larger:
// sin(a) * r + c and c - cos(a) * r truncated, by the pair and in 80 bits alike, at centres
// on both sides of zero. Near right angles the sine or cosine falls short of 1 by as little
// as 7e-17.
TEST(DoubleDouble, VerticesAsIn80Bits) {
    if (LDBL_MANT_DIG < 64 || FLT_EVAL_METHOD != 0)
        GTEST_SKIP() << "no 64-bit long double to compare with, or doubles kept wider";
    std::vector<int> radii;
    for (int r = 0; r <= 100; ++r) radii.push_back(r);
    radii.insert(radii.end(), {101, 250, 1000, 2000, 4000});
    const int centres[] = {-900, -101, -1, 0, 1, 239, 599, 900};
    CaseSample sample;
    for (const float a : BoardAngles()) {
        if (!sample.Takes()) continue;
        DoubleDouble pairSine, pairCosine;
        DoubleDouble::SineCosine(a, pairSine, pairCosine);
        const long double sine = sinl(a), cosine = cosl(a);
        // Within 2^-62 of the x87's, which is itself within an ulp of 2^-64 or so.
        ASSERT_TRUE(Near(pairSine, sine)) << "sin(" << a << ")";
        ASSERT_TRUE(Near(pairCosine, cosine)) << "cos(" << a << ")";
        for (const int r : radii)
            for (const int c : centres) {
                ASSERT_EQ(static_cast<int32_t>(pairSine * r + c),
                          static_cast<int32_t>(sine * r + c))
                    << "sin(" << a << ") * " << r << " + " << c;
                ASSERT_EQ(static_cast<int32_t>(DoubleDouble(c) - pairCosine * r),
                          static_cast<int32_t>(c - cosine * r))
                    << c << " - cos(" << a << ") * " << r;
            }
    }
}
