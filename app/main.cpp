// SPDX-License-Identifier: MIT
// Start-up: the figure table, the application object, the main window and the hidden
// About box, then the event loop until the main window closes.
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Application.h"
#include "FontConfiguration.h"
#include "Fonts.h"
#include "StartupMessages.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
    // A start without a display ends here, with one line and exit code 1.
    std::optional<StartupMessages> startup(std::in_place);
    std::thread fontConfiguration = ReadFontConfiguration();  // while Qt starts
    TApplication application(argc, argv);
    // The desktop's colour scheme is asked for now and comes while the window is built.
    application.ColourScheme().AskSettingsPortal();
    fontConfiguration.join();
    startup.reset();
    const int code = RunGuarded([&] {
        InstallFontSubstitutes();
        // The main window owns the game: its figure table (500 zeroed entries, no figures
        // yet) and its play state.
        TForm1 form1;
        Form1 = &form1;
        // The About box (owned by the main window, hidden until asked for) and the window's
        // icon wait for the first frame, which needs neither.
        form1.AfterFirstFrame = [&] {
            if (!Form2) Form2 = new TForm2(&form1);
            application.SetGameIcon();
            // What the start freed (the labels' measuring thread, the icon's pictures) goes
            // back to the system: glibc would keep it for allocations that never come.
            malloc_trim(0);
        };
        form1.show();
        return application.exec();
    });
    // Qt 6.4 on Wayland now and then deadlocks while it takes its connection to the
    // compositor down (its reading thread waits for the main thread, which waits for it),
    // and the process would outlive its closed window for good. The windows are gone and
    // there is nothing to save: the game ends here instead.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
