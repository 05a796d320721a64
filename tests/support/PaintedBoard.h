// SPDX-License-Identifier: MIT
// A board painted off screen as the window paints it, kept as it stood just before the
// numbers were composed into it and as it stands after.
#pragma once

#include <QImage>
#include <cstdint>

#include "BoardImages.h"
#include "Game.h"
#include "Painter.h"

// A board of `seed` as the window paints it, at `ratio`, with the board as it stood just
// before the numbers were composed into it, and the game whose table it shows.
struct PaintedBoard {
    BoardImages images;
    QImage beforeComposing;
    Game game;
    PaintedBoard(uint32_t seed, qreal ratio) : images(ratio) {
        BoardSurfaces surfaces = images.Surfaces();
        BoardHooks hooks = PaintingHooks(surfaces, {});
        hooks.done = [&, compose = hooks.done] {
            beforeComposing = images.Image1.Image().copy();
            compose();
        };
        game.GenerateBoard(hooks, seed);
    }
};
