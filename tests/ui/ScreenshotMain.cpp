// SPDX-License-Identifier: MIT
// Poses a game in progress on the current display for the README's picture: the board of
// a fixed seed, the first numbers clicked, a few seconds on the clock. Prints "ready" once
// the window shows all that, and stays until it is closed.
//   pazuno-pose SEED CLICKS SECONDS
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "Application.h"
#include "Figure.h"
#include "Fonts.h"
#include "ModelFixture.h"
#include "TImage.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pazuno-pose SEED CLICKS SECONDS\n");
        return 2;
    }
    const uint32_t seed = static_cast<uint32_t>(std::stoul(argv[1]));
    const int clicks = std::stoi(argv[2]);
    const int seconds = std::stoi(argv[3]);
    TApplication application(argc, argv);
    InstallFontSubstitutes();
    TForm1 form;
    Form1 = &form;
    Form2 = new TForm2(&form);
    form.Clock = [seed] { return seed; };
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    form.N2->trigger();
    for (int number = 1; number <= clicks; ++number) {
        int index = WallCount;
        while (form.game.FigureTable[index].Number != number) ++index;
        const TPoint p = ClickPointOf(form.game, index);
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          form.Image1->mapTo(&form, QPoint(p.x, p.y)));
    }
    QTimer::singleShot(seconds * 1000 + 300, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
