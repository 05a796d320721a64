// SPDX-License-Identifier: MIT
// Poses a game on the current display for the README's picture and the look tests: the
// board of a fixed seed, a few seconds on the clock, then the first numbers clicked (all
// 100: the game won) and the clock stopped. Prints "ready" once the window shows all that,
// and stays until it is closed.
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
    application.ColourScheme().AskSettingsPortal();  // posed in the desktop's scheme
    application.SetGameIcon();                       // the frame shows it
    InstallFontSubstitutes();
    TForm1 form;
    Form1 = &form;
    Form2 = new TForm2(&form);
    form.Clock = [seed] { return seed; };
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    form.N2->trigger();
    // The clock runs first: a game won within its first second would show no time at all.
    QTest::qWait(seconds * 1000 + 300);
    for (int number = 1; number <= clicks; ++number) {
        int index = WallCount;
        while (form.game.FigureTable[index].Number != number) ++index;
        const TPoint p = ClickPointOf(form.game, index);
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          form.Image1->mapTo(&form, QPoint(p.x, p.y)));
    }
    // The clock stopped where the game was posed: a picture taken later shows the same
    // seconds.
    form.Timer1->stop();
    // Once the clicks' repaints are on the screen.
    QTimer::singleShot(300, &application, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
