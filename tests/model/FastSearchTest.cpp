// The generator looks for overlaps through tables and a grid instead of a plain scan; the
// tables it produces must not change by a single word.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "Generate.h"
#include "ModelFixture.h"
#include "ReferenceModel.h"

namespace {

std::string Words(const TFigure& f) {
    std::ostringstream out;
    out << f.Number << ' ' << f.Radius << ' ' << f.Sides << ' ' << f.CenterX << ' ' << f.CenterY;
    for (const TPoint& p : f.Outline) out << ' ' << p.x << ' ' << p.y;
    return out.str();
}

// Board tables of consecutive seeds from the model and from the plain reference: all
// 21 words of all 104 entries, unused outline points included, and the first colour.
void ExpectSameBoards(uint32_t firstSeed, int count) {
    auto plain = std::make_unique<reference::Board>();
    for (uint32_t seed = firstSeed; seed < firstSeed + static_cast<uint32_t>(count); ++seed) {
        int firstWhite = -1;
        BoardHooks hooks;
        hooks.placed = [&](const TFigure&, int white) {
            if (firstWhite < 0) firstWhite = white;
        };
        GenerateBoard(hooks, seed);
        reference::GenerateBoard(seed, *plain);
        ASSERT_EQ(FigureCount, plain->count) << "seed " << seed;
        ASSERT_EQ(firstWhite, plain->firstWhite) << "seed " << seed;
        for (int i = 0; i < FigureCount; ++i)
            ASSERT_EQ(Words(FigureTable[i]), Words(plain->table[i])) << "seed " << seed << ", entry " << i;
        ASSERT_EQ(std::memcmp(FigureTable, plain->table, sizeof(TFigure) * FigureCount), 0);
    }
}

}  // namespace

class FastSearchTest : public ModelTest {};

// Two blocks far apart in the seed range: small seeds and seeds from the calendar clock.
TEST_F(FastSearchTest, BoardsEqualThePlainScanFromSeedOne) { ExpectSameBoards(1, 150); }
TEST_F(FastSearchTest, BoardsEqualThePlainScanForClockSeeds) { ExpectSameBoards(1765000000, 150); }
