// SPDX-License-Identifier: MIT
#include "Play.h"

#include "Figure.h"
#include "Geometry.h"

int NextNumber = 0;
int LastHitIndex = -1;
int ElapsedSeconds = 0;

void BeginPlay() {
    ElapsedSeconds = 0;
    LastHitIndex = -1;
    NextNumber = 1;
}

ClickOutcome ResolveClick(MouseButton button, int x, int y) {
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
    LastHitIndex = -1;
    return ClickOutcome::Wrong;
}

int Tick() {
    ElapsedSeconds = ElapsedSeconds + 1;
    return ElapsedSeconds;
}

std::string StatusText() {
    if (NextNumber == CompletedNumber) return CongratulationText;
    return TargetText(NextNumber);
}

std::string TargetText(int number) { return std::to_string(number) + "番をクリック！"; }

std::string ElapsedText() { return ElapsedText(ElapsedSeconds); }

std::string ElapsedText(int seconds) { return std::to_string(seconds) + "秒 経過"; }

std::string CountdownText(int remaining) {
    return "開始まで あと" + std::to_string(remaining) + "  ";
}
