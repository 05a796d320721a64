// SPDX-License-Identifier: MIT
// How fast boards appear: whole boards without hooks over a fixed set of seeds, and the
// overlap test alone on pairs of each kind.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Game.h"
#include "Geometry.h"
#include "Overlap.h"
#include "SeedSweep.h"

namespace {

// Time per board is the mean over seeds 1..200; the median over the seeds, and the
// placement attempts (the unit of work: one candidate drawn and tested), are counters.
void BM_GenerateBoard(benchmark::State& state) {
    std::vector<double> boardSeconds;
    boardSeconds.reserve(BoardSeeds);
    // One game for the pass, as the window keeps one for all its Starts.
    auto game = std::make_unique<Game>();
    uint32_t seed = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game->GenerateBoard({}, seed);
        boardSeconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(game->FigureTable);
        seed = NextSeed(seed);
    }
    const double attempts = static_cast<double>(game->PlacementAttempts());
    state.counters["attempts/s"] = benchmark::Counter(attempts, benchmark::Counter::kIsRate);
    state.counters["attempts/board"] =
        benchmark::Counter(attempts, benchmark::Counter::kAvgIterations);
    state.counters["median_ms"] = MedianMs(boardSeconds);
}
BENCHMARK(BM_GenerateBoard)->Iterations(BoardSeeds)->Unit(benchmark::kMillisecond);

// Pairs of figures at random rotations, the second centred near enough to the first that
// about half of the pairs overlap. kinds: which of the three cases of the test.
enum Pairs { Circles, Polygons, CircleAndPolygon, Mixed };

TFigure RandomFigure(RandomSource& random, bool circle, int cx, int cy) {
    TFigure f{};
    f.Sides = circle ? 0 : 4 + random.RandomBelow(3);
    f.Radius = 8 + random.RandomBelow(50);
    f.CenterX = cx;
    f.CenterY = cy;
    BuildOutline(f, random);
    return f;
}

std::vector<TFigure> MakePairs(Pairs kinds, int count) {
    RandomSource random;
    random.SeedRandom(2024);
    auto RandomBelow = [&](uint32_t n) { return random.RandomBelow(n); };
    std::vector<TFigure> pairs;
    for (int n = 0; n < count; ++n) {
        const bool mixed = kinds == Mixed;
        const bool aRound = kinds == Circles || (mixed && RandomBelow(2) == 0);
        const bool bRound =
            kinds == Circles || (kinds == CircleAndPolygon) || (mixed && RandomBelow(2) == 0);
        const TFigure a =
            RandomFigure(random, aRound, 100 + RandomBelow(280), 100 + RandomBelow(220));
        const int reach = a.Radius + 60;
        const TFigure b = RandomFigure(random, bRound, a.CenterX - reach + RandomBelow(2 * reach),
                                       a.CenterY - reach + RandomBelow(2 * reach));
        pairs.push_back(a);
        pairs.push_back(b);
    }
    return pairs;
}

void BM_FiguresOverlap(benchmark::State& state) {
    const std::vector<TFigure> pairs = MakePairs(static_cast<Pairs>(state.range(0)), 1024);
    size_t i = 0;
    int overlaps = 0;
    for (auto _ : state) {
        overlaps += FiguresOverlap(pairs[i], pairs[i + 1]);
        i = (i + 2) % pairs.size();
    }
    benchmark::DoNotOptimize(overlaps);
    state.counters["overlapping"] =
        static_cast<double>(overlaps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FiguresOverlap)
    ->ArgName("case")
    ->Arg(Circles)
    ->Arg(Polygons)
    ->Arg(CircleAndPolygon)
    ->Arg(Mixed);

}  // namespace
