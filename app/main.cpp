// SPDX-License-Identifier: MIT
// Start-up: the figure table, the application object, the main window and the hidden
// About box, then the event loop until the main window closes.
#include <optional>

#include "Application.h"
#include "Fonts.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
    // A start without a display ends here, with one line and exit code 1.
    std::optional<StartupMessages> startup(std::in_place);
    TApplication application(argc, argv);
    startup.reset();
    return RunGuarded([&] {
        InstallFontSubstitutes();
        // The main window owns the game: its figure table (500 zeroed entries, no figures
        // yet) and its play state.
        TForm1 form1;
        Form1 = &form1;
        Form2 = new TForm2(&form1);  // owned by the main window, hidden until asked for
        form1.show();
        return application.exec();
    });
}
