// SPDX-License-Identifier: MIT
#include "Generate.h"

#include <ctime>
#include <memory>

#include "Game.h"
#include "Geometry.h"
#include "SearchIndex.h"

namespace {

// One generation, or one PlaceFigure on a table filled by hand: the game whose table it
// fills and the index it keeps of that table, gone when the search is over.
class Search {
  public:
    Search(Game& game, OutlineTables& outlines) : index(game), game(game), outlines(outlines) {}
    // PlaceFigure; answers how many candidates it tried.
    uint64_t Place(int number, int& radius, int& white, const BoardHooks& hooks);

  private:
    void ScanForPlace(TFigure& candidate) const;
    void Store(const TFigure& candidate, int& white, const BoardHooks& hooks);

    // First, so that the search and its index share an address: at an offset the loop kept
    // one more pointer and spilled the hint (docs/performance.md).
    SearchIndex index;
    Game& game;
    OutlineTables& outlines;
};

uint64_t Search::Place(int number, int& radius, int& white, const BoardHooks& hooks) {
    // A copy, given back before the figure is stored: the game's own source could share
    // memory with the candidate as far as the compiler knows, and would be stored and read
    // again around every write to it.
    RandomSource random = game.Random;
    const int kind = random.RandomBelow(4) + 3;
    TFigure candidate{};
    candidate.Number = number;
    candidate.Sides = kind == 3 ? 0 : kind;
    if (radius < SmallestRadius) radius = SmallestRadius;

    // The first radius gets 10000 attempts and every later one 10001: the counter
    // restarts at 0 and the attempt that shrinks already uses the new radius.
    int attempts = 0;
    uint64_t tried = 0;
    for (;;) {
        attempts = attempts + 1;
        if (attempts > AttemptsPerRadius) {
            attempts = 0;
            if (ShrunkRadius(radius) < SmallestRadius) {
                ScanForPlace(candidate);
                break;
            }
            radius = ShrunkRadius(radius);
        }
        ++tried;
        candidate.Radius = radius;
        candidate.CenterX = random.RandomBelow(BoardWidth);
        candidate.CenterY = random.RandomBelow(BoardHeight);
        if (index.LosesForCertain(candidate)) {
            if (candidate.Sides != 0) random.Random15();  // the rotation it would have drawn
            continue;
        }
        // Looked up before the outline is built, so that the hint is on its way from
        // memory meanwhile.
        const int first = index.AskFirst(CenterOf(candidate));
        BuildOutline(candidate, random, outlines);
        if (!index.OverlapsTable(candidate, first)) break;
    }
    game.Random = random;
    Store(candidate, white, hooks);
    return tried;
}

// Last resort once even the smallest radius has failed a full round of random centres:
// try every centre in reading order at rotation 0, drawing nothing. If none fits, the
// figure goes to the first centre that lies in no other figure, where it can still be
// clicked; only a board covered completely (which generation cannot produce) leaves it
// at the last centre tried.
void Search::ScanForPlace(TFigure& candidate) const {
    int freeX = -1, freeY = -1;
    for (int y = 0; y < BoardHeight; ++y) {
        for (int x = 0; x < BoardWidth; ++x) {
            candidate.CenterX = x;
            candidate.CenterY = y;
            BuildOutlineRotated(candidate, 0, outlines);
            if (!index.OverlapsTable(candidate, index.AskFirst({x, y}))) return;
            if (freeX < 0 && game.FigureAt({x, y}) == NoFigure) freeX = x, freeY = y;
        }
    }
    if (freeX >= 0) {
        candidate.CenterX = freeX;
        candidate.CenterY = freeY;
        BuildOutlineRotated(candidate, 0, outlines);
    }
}

void Search::Store(const TFigure& candidate, int& white, const BoardHooks& hooks) {
    const int stored = game.FigureCount;
    game.FigureTable[stored] = candidate;
    game.FigureCount = stored + 1;
    index.AddEntry(stored);
    if (hooks.placed) hooks.placed(game.FigureTable[stored], white);
    white = white ^ 1;
}

}  // namespace

uint32_t CalendarSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

void Game::GenerateBoard(const BoardHooks& hooks) { GenerateBoard(hooks, CalendarSeconds()); }

void Game::GenerateBoard(const BoardHooks& hooks, uint32_t seed) {
    Random.SeedRandom(seed);
    SetWalls();
    if (hooks.clear) hooks.clear();

    int numbers[FiguresPerBoard];
    for (int i = 0; i < FiguresPerBoard; ++i) numbers[i] = i + 1;
    int remaining = FiguresPerBoard;
    int radius = StartingRadius;
    int white = Random.Random15() & 1;
    const auto search = std::make_unique<Search>(*this, *outlines);

    for (int n = 0; n < FiguresPerBoard; ++n) {
        const int b = remaining;
        remaining = b - 1;
        const int j = Random.RandomBelow(static_cast<uint32_t>(b));
        const int number = numbers[j];
        for (int k = j; k < remaining; ++k) numbers[k] = numbers[k + 1];

        attemptsMade += search->Place(number, radius, white, hooks);
        radius = NextFigureRadius(radius);
        if (hooks.progress) hooks.progress(remaining);
    }
    if (hooks.done) hooks.done();
}

void Game::PlaceFigure(int number, int& radius, int& white, const BoardHooks& hooks) {
    // The caller may have filled the table by hand: the search surveys it as it stands.
    attemptsMade += std::make_unique<Search>(*this, *outlines)->Place(number, radius, white, hooks);
}
