// SPDX-License-Identifier: MIT
#include "Game.h"
#include "Geometry.h"

// Judges each click against the number due next and counts the seconds of a game. ResolveClick
// moves NextNumber forward or back; once that reaches CompletedNumber, clicks are ignored until
// BeginPlay sets it back to 1.
void Game::BeginPlay() {
    ElapsedSeconds = 0;
    LastHitIndex = -1;
    NextNumber = 1;
}

ClickOutcome Game::ResolveClick(MouseButton button, int x, int y) {
    if (button != MouseButton::Left || NextNumber == CompletedNumber) return ClickOutcome::Ignored;
    if (x < 0 || y < 0 || x >= BoardWidth || y >= BoardHeight) return ClickOutcome::Ignored;
    const int i = FigureAt({x, y});
    if (i == NoFigure) return ClickOutcome::Ignored;
    // A second press on the figure just clicked correctly (a double click) is no mistake.
    if (i == LastHitIndex) return ClickOutcome::Ignored;
    LastHitIndex = i;
    if (FigureTable[i].Number == NextNumber) {
        NextNumber = NextNumber + 1;
        return NextNumber == CompletedNumber ? ClickOutcome::Completed : ClickOutcome::Correct;
    }
    NextNumber = NextNumber - FallBack;
    if (NextNumber < 1) NextNumber = 1;
    // A wrong click on 7 while 10 is due makes 7 the number due; remembered as the last hit, that
    // figure would ignore the click now wanted.
    LastHitIndex = -1;
    return ClickOutcome::Wrong;
}

int Game::Tick() {
    ElapsedSeconds = ElapsedSeconds + 1;
    return ElapsedSeconds;
}
