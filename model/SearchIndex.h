// SPDX-License-Identifier: MIT
// What a search for a free place knows about the table it fills, so that it settles most
// candidates without asking every entry. It answers the plain question sooner and never
// differently: no board depends on it.
#pragma once

#include <cstdint>

#include "Figure.h"
#include "Game.h"
#include "Overlap.h"

// A candidate is rejected as soon as one table entry overlaps it; which one, and in what
// order the entries are asked, changes nothing but the time. Most candidates fall inside a
// placed figure or close to one, so every board pixel names the entry to ask first: the
// figure covering it, or else the one whose rim lies nearest. Then the others are asked,
// newest first (small figures, where candidates still fall; the walls last), each skipped
// when its reach and the candidate's are apart.
//
// Made from the game's table as it stands, then told of each entry stored after. 600 KB:
// keep it on the heap.
class SearchIndex {
  public:
    explicit SearchIndex(const Game& game);
    // The game's entry `index` has just been stored.
    void AddEntry(int index);

    // The three questions of every attempt, always inline like the draws (Figure.h): a
    // build for size would call each.
    //
    // Some entry overlaps every candidate of this kind centred where this one is, so it
    // need not be built. Its centre must lie on the board.
    [[gnu::always_inline]] bool LosesForCertain(const TFigure& candidate) const {
        return sureLoss[candidate.CenterY][candidate.CenterX] & LosingFor(candidate);
    }
    // The entry to ask first about a candidate centred at `centre`, for OverlapsTable.
    [[gnu::always_inline]] int AskFirst(TPoint centre) const {
        return InBoard(centre) ? askFirst[centre.y][centre.x] : NoHint;
    }
    // Does any table entry overlap the candidate? `first` (0 or more) names the entry to ask
    // first: AskFirst of its centre answers soonest, any other gives the same answer.
    [[gnu::always_inline]] bool OverlapsTable(const TFigure& candidate, int first) const {
        if (first < game.FigureCount && FiguresOverlap(candidate, game.FigureTable[first]))
            return true;
        return OverlapsOthers(candidate, first);
    }

  private:
    // Inside a placed polygon every candidate overlaps it (its centre is inside); strictly
    // within a placed circle's radius a circle candidate does (nearer than the sum of both
    // radii). Late in a board most random centres fall there.
    static constexpr uint8_t InPolygon = 1;
    static constexpr uint8_t InCircle = 2;
    [[gnu::always_inline]] static uint8_t LosingFor(const TFigure& candidate) {
        return candidate.Sides == 0 ? InPolygon | InCircle : InPolygon;
    }

    // Hints name entries 0..254; entries after those of a hand-made table go unhinted.
    static constexpr uint8_t NoHint = 0xFF;
    static constexpr int HintedEntries = NoHint;
    [[gnu::always_inline]] static bool InBoard(TPoint p) {
        return p.x >= 0 && p.y >= 0 && p.x < BoardWidth && p.y < BoardHeight;
    }

    void Hint(int index);
    void HintWall(int index);
    void MarkSureLoss(const TFigure& f);
    bool OverlapsOthers(const TFigure& candidate, int first) const;

    const Game& game;
    // The reach of every table entry, kept beside the table.
    Reach reaches[FigureCapacity];
    uint8_t askFirst[BoardHeight][BoardWidth];
    // Roughly how far the pixel lies outside the rim of the entry it asks first: 0 inside.
    uint8_t gapToRim[BoardHeight][BoardWidth];
    uint8_t sureLoss[BoardHeight][BoardWidth];
};
