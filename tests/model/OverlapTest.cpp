// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "Overlap.h"

namespace {
// One row of the table: two finished figures, the answer FiguresOverlap must give for them, and a
// sentence naming the rule, which is printed when the row fails.
struct Case {
    const char* rule;
    TFigure a;
    TFigure b;
    bool overlap;
};

// Box(100, 100, 40): edges on x = 100, x = 140, y = 100, y = 140.
const TFigure box = Box(100, 100, 40);

// Filled at static initialisation. Definitions in one source file are initialised in order, so box
// must stay above this table. The rows pin rounding as well as geometry, because distances are cut
// to whole pixels before a strict comparison. The circle at (147, 147) is 9.9 from the corner
// (140, 140), which becomes 9, below 10, so it overlaps. From (150, 150) the 14.1 becomes 14, and
// it does not.
const Case cases[] = {
    // Two circles: strictly closer than the sum of radii.
    {"circles 20 apart touch only", Circle(100, 100, 10), Circle(120, 100, 10), false},
    {"circles 19 apart overlap", Circle(100, 100, 10), Circle(119, 100, 10), true},
    {"circles (6,20) apart: 20.88 truncates to 20", Circle(100, 100, 10), Circle(106, 120, 10),
     false},
    // A circle and a polygon.
    {"circle centre deep in a hexagon", Circle(240, 210, 10), Polygon(6, 240, 210, 100, 0), true},
    {"circle rim reaches a vertex", Circle(147, 147, 10), box, true},
    {"circle near a corner, outside both edge strips", Circle(150, 150, 10), box, false},
    {"rim point lands on the edge line", Circle(150, 120, 10), box, true},
    {"rim point stops a pixel short", Circle(151, 120, 10), box, false},
    {"rim from above reaches the top edge", Circle(120, 90, 10), box, true},
    {"rim from above a pixel short", Circle(120, 89, 10), box, false},
    // Two polygons: centres and vertices only.
    {"squares 45 degrees apart on one centre", Polygon(4, 200, 200, 30, 0),
     Polygon(4, 200, 200, 30, 45), true},
    {"a vertex inside the other", Box(100, 100, 40), Box(139, 139, 40), true},
    {"sharing an edge line counts as overlap", Box(100, 100, 40), Box(140, 100, 40), true},
    {"apart by a pixel", Box(100, 100, 40), Box(141, 100, 40), false},
    {"crossing bars with no vertex or centre inside go unnoticed", Rect(0, 10, 30, 4),
     Rect(10, 0, 4, 30), false},
    // Walls against circles: touching x = -1, y = -1, x = 481 or y = 421 overlaps.
    {"left wall, clear", Circle(29, 200, 29), Wall(0), false},
    {"left wall, touching", Circle(28, 200, 29), Wall(0), true},
    {"top wall, clear", Circle(200, 29, 29), Wall(1), false},
    {"top wall, touching", Circle(200, 28, 29), Wall(1), true},
    {"right wall, clear", Circle(451, 200, 29), Wall(2), false},
    {"right wall, touching", Circle(452, 200, 29), Wall(2), true},
    {"bottom wall, clear", Circle(200, 391, 29), Wall(3), false},
    {"bottom wall, touching", Circle(200, 392, 29), Wall(3), true},
    {"circle of radius 29 at (29, 100)", Circle(29, 100, 29), Wall(0), false},
    {"circle of radius 29 at (28, 100)", Circle(28, 100, 29), Wall(0), true},
    // Walls against polygons: a vertex or the centre in the half-plane.
    {"polygon vertex on x = 0", Box(0, 100, 20), Wall(0), false},
    {"polygon vertex on x = -1", Box(-1, 100, 20), Wall(0), true},
    {"polygon reaching x = 480", Box(460, 100, 20), Wall(2), false},
    {"polygon reaching x = 481", Box(461, 100, 20), Wall(2), true},
    // Degenerate sizes.
    {"polygon of radius 0 overlaps a far circle", Polygon(4, 300, 300, 0, 0), Circle(50, 50, 5),
     true},
    {"polygon of radius 0 overlaps a wall", Polygon(5, 300, 300, 0, 0), Wall(3), true},
    {"circle of radius 0 beside a circle", Circle(100, 100, 0), Circle(110, 100, 10), false},
    {"circle of radius 0 within a circle", Circle(100, 100, 0), Circle(109, 100, 10), true},
    {"circle of radius 0 inside a polygon", Circle(120, 120, 0), box, true},
    {"circle of radius 0 on the gray field", Circle(160, 120, 0), box, false},
};
}  // namespace

// Each row is asked in both orders, so an answer that depends on which figure comes first shows
// up. EXPECT lets the remaining rows run after a failure.
TEST(FiguresOverlap, CasesAndTheirMirrorImages) {
    for (const Case& c : cases) {
        EXPECT_EQ(FiguresOverlap(c.a, c.b), c.overlap) << c.rule;
        EXPECT_EQ(FiguresOverlap(c.b, c.a), c.overlap) << c.rule << " (arguments swapped)";
    }
}

// Compares the two argument orders only with each other. Whether the shared answer is right is
// left to the table above. The fixed seed lets a reported pair number be reproduced, as long as
// the draws below keep their order.
TEST(FiguresOverlap, SymmetricOverRandomPairs) {
    RandomSource random;
    random.SeedRandom(12345);
    for (int n = 0; n < 20000; ++n) {
        TFigure f[2];
        for (TFigure& x : f) {
            x = TFigure{};
            const int kind = random.RandomBelow(4) + 3;
            // The draw gives 3 to 6. A 3 becomes a circle, stored as 0 sides, while 4, 5 and 6 are
            // used as they are.
            x.Sides = kind == 3 ? 0 : kind;
            x.Radius = random.RandomBelow(60);
            x.CenterX = random.RandomBelow(480);
            x.CenterY = random.RandomBelow(420);
            BuildOutline(x, random);
        }
        ASSERT_EQ(FiguresOverlap(f[0], f[1]), FiguresOverlap(f[1], f[0])) << "pair " << n;
    }
}
