// SPDX-License-Identifier: MIT
#include "BoardDump.h"

namespace {
// The points a figure is drawn with: a circle its centre, a wall the two ends of its edge,
// a polygon its corners and the first again, which closes the last edge.
int PointsInUse(const TFigure& f) {
    if (f.Sides == 0) return 1;
    if (f.Sides == 1) return 2;
    return f.Sides + 1;
}
}  // namespace

std::string DumpTable(const Game& game) {
    std::string out;
    for (int i = 0; i < game.FigureCount; ++i) {
        const TFigure& f = game.FigureTable[i];
        out += "E " + std::to_string(i);
        for (int v : {f.Number, f.Radius, f.Sides, f.CenterX, f.CenterY})
            out += ' ' + std::to_string(v);
        for (int k = 0; k < PointsInUse(f); ++k)
            out += ' ' + std::to_string(f.Outline[k].x) + ' ' + std::to_string(f.Outline[k].y);
        out += '\n';
    }
    return out;
}

std::string DumpBoard(Game& game, uint32_t seed) {
    int firstWhite = -1;
    BoardHooks hooks;
    hooks.placed = [&](const TFigure&, int white) {
        if (firstWhite < 0) firstWhite = white;
    };
    game.GenerateBoard(hooks, seed);
    return "seed " + std::to_string(seed) + " white " + std::to_string(firstWhite) + '\n' +
           DumpTable(game);
}
