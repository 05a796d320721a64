// SPDX-License-Identifier: MIT
// The search skips every entry whose reach a candidate's reach cannot meet. That is only
// right if FiguresOverlap then says no, whatever the figures: these tests look for a pair
// where it would say yes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CaseSample.h"
#include "ModelFixture.h"
#include "Overlap.h"

namespace {

TFigure Built(RandomSource& random, int sides, int cx, int cy, int radius) {
    TFigure f{};
    f.Sides = sides;
    f.Radius = radius;
    f.CenterX = cx;
    f.CenterY = cy;
    BuildOutline(f, random);
    return f;
}

int KindFromDraw(RandomSource& random) {
    const int k = random.RandomBelow(4) + 3;
    return k == 3 ? 0 : k;
}

}  // namespace

// Candidates as generation makes them, entries of every sort, each pair set close to where
// the two reaches just meet.
TEST(Reach, OutOfReachNeverHidesAnOverlap) {
    RandomSource random;
    random.SeedRandom(4242);
    std::vector<TFigure> entries;
    for (int i = 0; i < WallCount; ++i) entries.push_back(Wall(i));
    entries.push_back(Rect(100, 100, 50, 8));
    entries.push_back(Box(300, 50, 1));
    int skipped = 0, overlapping = 0;
    const int pairs = SampledCount(200000);
    for (int n = 0; n < pairs; ++n) {
        const TFigure candidate = Built(random, KindFromDraw(random), random.RandomBelow(480),
                                        random.RandomBelow(420), 1 + random.RandomBelow(40));
        const int32_t reach = ReachRadiusOfBuilt(candidate);
        TFigure entry;
        if (n % 8 == 0) {
            entry = entries[random.RandomBelow(static_cast<uint32_t>(entries.size()))];
        } else {
            // Centres about the sum of the radii apart, give or take a few pixels.
            const int r = random.RandomBelow(60);
            const int apart = std::max(0, candidate.Radius + r + random.RandomBelow(9) - 4);
            const int dx = random.RandomBelow(static_cast<uint32_t>(2 * apart + 1)) - apart;
            const int dy = (random.RandomBelow(2) ? 1 : -1) *
                           static_cast<int>(std::sqrt(double(apart * apart - dx * dx)));
            entry = Built(random, KindFromDraw(random), candidate.CenterX + dx,
                          candidate.CenterY + dy, r);
        }
        const bool overlap = FiguresOverlap(candidate, entry);
        overlapping += overlap;
        if (reach < 0 || !OutOfReach(CenterOf(candidate), reach, ReachOf(entry))) continue;
        ++skipped;
        ASSERT_FALSE(overlap) << "pair " << n << ": candidate " << candidate.Sides
                              << " sides, radius " << candidate.Radius << " at ("
                              << candidate.CenterX << ", " << candidate.CenterY << "); entry "
                              << entry.Sides << " sides, radius " << entry.Radius << " at ("
                              << entry.CenterX << ", " << entry.CenterY << ")";
    }
    // The pairs straddle the border: many are skipped, many overlap (15 % of them each).
    EXPECT_GT(skipped, pairs / 20 * 3);
    EXPECT_GT(overlapping, pairs / 20 * 3);
}

// The candidate's reach comes without reading its outline for polygons of radius 8 and
// more, on the strength of a proof that they stay convex: every rotation at every radius,
// at centres where truncation pulls vertices both ways, must agree with the outline.
TEST(Reach, BuiltPolygonsFromRadiusEightStayConvex) {
    const TPoint centres[] = {{0, 0}, {240, 210}, {479, 419}, {3, 417}};
    CaseSample sample;
    for (int sides = 4; sides <= 6; ++sides)
        for (int radius = SmallestConvexRadius; radius <= 100; ++radius)
            for (const TPoint& c : centres)
                for (int degrees = 0; degrees < 360; ++degrees) {
                    if (!sample.Takes()) continue;
                    const TFigure f = Polygon(sides, c.x, c.y, radius, degrees);
                    const Reach r = ReachOf(f);
                    ASSERT_EQ(r.kind, Reach::Disc)
                        << sides << " sides, radius " << radius << ", rotation " << degrees;
                    ASSERT_LE(r.radius, ReachRadiusOfBuilt(f))
                        << sides << " sides, radius " << radius;
                }
}

// What FiguresOverlap lets reach far must reach everywhere.
TEST(Reach, FiguresThatCountFarPointsAsInsideReachEverywhere) {
    struct Case {
        const char* what;
        TFigure figure;
    };
    // Counter-clockwise: the points inside all its edges are none, or far away.
    TFigure backwards = Box(100, 100, 40);
    std::swap(backwards.Outline[1], backwards.Outline[3]);
    const Case cases[] = {
        {"polygon of radius 0", Polygon(5, 300, 300, 0, 0)},
        {"hexagon of radius 1, two vertices on one pixel", Polygon(6, 300, 300, 1, 0)},
        {"outline wound backwards", backwards},
        {"circle of negative radius", Circle(10, 10, -5)},
        {"figure beyond the integer forms", Circle(5000, 10, 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(ReachOf(c.figure).kind, Reach::Everywhere) << c.what;
    EXPECT_EQ(ReachRadiusOfBuilt(Polygon(5, 300, 300, 1, 0)), -1);
}
