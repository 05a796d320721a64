// SPDX-License-Identifier: MIT
// What painting adds to a Start: the same board generated bare and with every hook the
// window installs, and the painting alone replayed from a generated table.
#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "BoardImages.h"
#include "Game.h"
#include "Painter.h"

namespace {

constexpr uint32_t BenchSeed = 1;

void BM_GenerateBoardBare(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.GenerateBoard({}, BenchSeed);
        benchmark::DoNotOptimize(game.FigureTable);
    }
}
BENCHMARK(BM_GenerateBoardBare)->Unit(benchmark::kMillisecond);

void BM_GenerateBoardPainted(benchmark::State& state) {
    EnsureApplication();
    BoardImages images;
    BoardSurfaces surfaces = images.Surfaces();
    int repaints = 0;
    BoardHooks hooks = PaintingHooks(surfaces, [&](const BoardArea&) { ++repaints; });
    hooks.progress = [](int remaining) { benchmark::DoNotOptimize(remaining); };
    Game game;
    for (auto _ : state) {
        game.GenerateBoard(hooks, BenchSeed);
        benchmark::DoNotOptimize(images.Image1.Image().constBits());
    }
    benchmark::DoNotOptimize(repaints);
}
BENCHMARK(BM_GenerateBoardPainted)->Unit(benchmark::kMillisecond);

// The painting share on its own: clear, 100 figures and labels, compose; at 1:1 and at
// ratio 2, where the window paints a board once more when it moves to such a screen.
void BM_PaintGeneratedBoard(benchmark::State& state) {
    EnsureApplication();
    int firstWhite = -1;
    BoardHooks record;
    record.placed = [&](const TFigure&, int white) {
        if (firstWhite < 0) firstWhite = white;
    };
    Game game;
    game.GenerateBoard(record, BenchSeed);

    BoardImages images(static_cast<qreal>(state.range(0)));
    BoardSurfaces surfaces = images.Surfaces();
    for (auto _ : state) {
        ClearSurfaces(surfaces);
        int white = firstWhite;
        for (int i = WallCount; i < game.FigureCount; ++i, white ^= 1) {
            DrawFigure(surfaces.Image1, game.FigureTable[i], white);
            DrawNumberLabel(surfaces, game.FigureTable[i], white);
        }
        ComposeBoard(surfaces);
        benchmark::DoNotOptimize(images.Image1.Image().constBits());
    }
}
BENCHMARK(BM_PaintGeneratedBoard)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
