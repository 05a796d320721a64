// SPDX-License-Identifier: MIT
// Start-up: the figure table, the application object, the main window and the hidden
// About box, then the event loop until the main window closes.
#include "Application.h"
#include "Fonts.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
    // The figure table (500 zeroed entries, no figures) is set up by static initialisation,
    // before any window exists.
    TApplication application(argc, argv);
    return RunGuarded([&] {
        InstallFontSubstitutes();
        TForm1 form1;
        Form1 = &form1;
        Form2 = new TForm2(&form1);  // owned by the main window, hidden until asked for
        form1.show();
        return application.exec();
    });
}
