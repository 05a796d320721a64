// SPDX-License-Identifier: MIT
// The one application object of a benchmark run, shared by every benchmark that paints.
#pragma once

// Creates it on the first call, with the game's font substitutes. Qt's offscreen platform
// is used unless QT_QPA_PLATFORM names another, so that the figures do not depend on
// whether a display happens to be there. It is never destroyed: at static destruction
// Qt's own globals may already be gone, and tearing the application down then crashes the
// run on its way out.
void EnsureApplication();
