// SPDX-License-Identifier: MIT
// The main window: the board, the status and elapsed-time labels, the menu and the
// seconds timer, wired to the game model and the board painter.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Game.h"
#include "Painter.h"
#include "Shell.h"
#include "Sound.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class TImage;

class TForm1 : public QMainWindow {
  public:
    // Null stand-ins mean the desktop's own sound and shell.
    explicit TForm1(std::unique_ptr<SoundPlayer> sound = nullptr,
                    std::unique_ptr<ShellOpener> shell = nullptr);
    ~TForm1() override;

    // Controls, named as the form designer names them.
    TImage* Image1;  // the board
    // Hidden, in the white figures' digit font. Their mask takes that font from
    // WhiteDigitFont, as the board tool does, not from here: a label's font is completed
    // from the desktop's font for labels, which the tool never sees.
    QLabel* Label1;
    TImage* Imoji;   // hidden number mask for white figures
    TImage* Nmoji;   // hidden number mask for black figures
    QLabel* Label3;  // elapsed time
    QLabel* Label2;  // status
    QMenuBar* MainMenu1;
    QMenu* GAME1;
    QAction* N2;  // スタート
    QMenu* N1;    // ﾍﾙﾌﾟ
    QAction* About1;
    QAction* N3;  // support page
    QAction* N4;  // manual
    QTimer* Timer1;

    // The board on the screen and the play on it.
    Game game;

    // Audio outputs the sound server reported when it first answered, after a menu first
    // opened; 0 until then, and for good when there is no server or it has no output.
    int SoundAvailable = 0;
    // Called once the window's first frame is on the screen, for what that frame does not
    // need.
    std::function<void()> AfterFirstFrame;
    // Seeds each Start; a test swaps it to play a known board.
    std::function<uint32_t()> Clock;

    // Handlers.
    void N2Click();
    void Image1MouseDown(MouseButton button, int x, int y);
    void Timer1Timer();
    void About1Click();
    void N3Click();
    void N4Click();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void MakeSurfaces(qreal ratio);
    void BuildMenu();
    void PlaySound(const char* name);
    // Shows a part of the board painted anew before returning.
    void RepaintBoard(const BoardArea& area);
    // Shows the status text and paints it before returning, so that it is seen even while
    // the handler keeps control (the countdown during generation).
    void ShowStatusNow(const std::string& text);

    std::unique_ptr<SoundPlayer> sound;
    std::unique_ptr<ShellOpener> shell;
    bool placed = false;
    PaintRecord painted;  // what the last Start painted on the board
};

extern TForm1* Form1;
