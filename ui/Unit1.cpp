// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <future>
#include <utility>
#include <vector>

#include "Application.h"
#include "BuildSettings.h"
#include "Caption.h"
#include "Fonts.h"
#include "Lookup.h"
#include "Painter.h"
#include "TImage.h"
#include "TextFont.h"
#include "TouchMenus.h"
#include "Unit2.h"
#include "WindowTexts.h"

TForm1* Form1 = nullptr;

namespace {

// The board keeps its size and its place, at the client's top, whatever the fonts do.
constexpr int DesignedClientWidth = 632;
constexpr int ClientHeight = 434;
constexpr int BoardLeft = 16;
constexpr int LabelFontHeight = 16;
// The labels stand in a column this far right of the board and keep as much room free on
// their right.
constexpr int LabelGap = 8;
constexpr int LabelColumnX = BoardLeft + BoardWidth + LabelGap;
constexpr int LongestElapsedDigits = 5;  // 99999 seconds: more than a day of play

// The window's texts are kept in UTF-8.
QString FromModel(const std::string& text) { return QString::fromStdString(text); }

// Every text the status and elapsed-time labels can show. For the elapsed time, numbers of
// one repeated digit stand for all numbers of their length: one of them is the widest.
std::vector<std::string> LabelTexts() {
    std::vector<std::string> texts{FirstTargetText, CongratulationText};
    for (int remaining = 0; remaining < FiguresPerBoard; ++remaining)
        texts.push_back(CountdownText(remaining));
    for (int number = 1; number <= FiguresPerBoard; ++number) texts.push_back(TargetText(number));
    for (int ones = 1, digits = 1; digits <= LongestElapsedDigits; ++digits, ones = ones * 10 + 1)
        for (int digit = 0; digit <= 9; ++digit) texts.push_back(ElapsedText(digit * ones));
    return texts;
}

// The design's 632 pixels, or more where the labels' face draws a text wider than the
// column right of the board (a face with full-width kana needs 160 pixels for the
// congratulation). Sized once for the widest text, so nothing moves during a game. The
// spaces some texts end in (to wipe out a longer text before them) show nothing, and need no
// room: the margin is kept from what is seen.
int ClientWidthFor(const QFont& labelFont) {
    int widest = 0;
    for (const std::string& text : LabelTexts()) {
        QString seen = FromModel(text);
        while (seen.endsWith(QLatin1Char(' '))) seen.chop(1);
        widest = std::max(widest, CaptionWidth(labelFont, seen));
    }
    return std::max(DesignedClientWidth, LabelColumnX + widest + LabelGap);
}

// What the labels' face decides of the layout: the client's width, and the height of a
// label with no text.
struct LabelRoom {
    int clientWidth;
    int emptyLine;
};

LabelRoom MeasureLabelRoom() {
    const QFont font = TextFont(LabelFontHeight);
    return {ClientWidthFor(font), CaptionSize(font, QString()).height()};
}

// The game's sounds on the desktop: named as the game is, found where its other files are.
DesktopSound GameSound() {
    DesktopSound sound{ApplicationTitle, PAZUNO_APP_ID, {}, [] { QApplication::beep(); }};
    for (const QString& folder :
         SoundFolders(QDir::currentPath(), QCoreApplication::applicationDirPath()))
        sound.folders.push_back(QFile::encodeName(folder).toStdString());
    return sound;
}

}  // namespace

TForm1::TForm1(std::unique_ptr<SoundPlayer> soundPlayer, std::unique_ptr<ShellOpener> shellOpener)
    : Clock(CalendarSeconds),
      sound(soundPlayer ? std::move(soundPlayer) : MakeDesktopSoundPlayer(GameSound())),
      shell(shellOpener ? std::move(shellOpener) : MakeDesktopShellOpener()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pazuno"));
    setFont(GothicFont(FormFontHeight));
    // The labels' face is measured on a thread of its own while the rest is built (fonts
    // may be measured off the window's thread). Its engine dies with that thread: the
    // labels show no text before Start, and the first frame does without that face.
    std::future<LabelRoom> labelRoom = std::async(std::launch::async, MeasureLabelRoom);
    BuildControls();
    BuildMenu();

    // The masks are as large as the board and never shown.
    for (TImage* mask : {Imoji, Nmoji}) mask->resize(Image1->size());
    // The bitmaps hold the screen's own pixels, and are made anew when the window moves to
    // a screen of another ratio.
    MakeSurfaces(devicePixelRatioF());
    Image1->OnRatioChange = [this](qreal ratio) { MakeSurfaces(ratio); };
    // Meanwhile what showing the window needs first: the style's look for every control, and
    // the menu bar's face with its kana, which the first frame shows.
    ensurePolished();
    MainMenu1->sizeHint();
    const LabelRoom room = labelRoom.get();
    centralWidget()->setFixedSize(room.clientWidth, ClientHeight);
    for (QLabel* label : {Label2, Label3}) SetCaption(label, QString(), {0, room.emptyLine});
    // A sound server that is slow to answer, or frozen, must not hold up the window: the
    // count comes when the server first answers, and no sound is asked for before.
    SoundAvailable = sound->OutputDeviceCount();
    sound->WhenOutputsFound(this, [this](int count) { SoundAvailable = count; });

    // Not resizable; a maximised window keeps its controls at their places.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The board is painted once, at Start, and never from the table: the new bitmaps get the
// record of that painting again, so the player sees the same board, only finer or coarser.
void TForm1::MakeSurfaces(qreal ratio) {
    const int w = Image1->width();
    const int h = Image1->height();
    Image1->SetBitmap(w, h, QGuiApplication::font(), ratio);
    Imoji->SetBitmap(w, h, WhiteDigitFont(), ratio);
    Nmoji->SetBitmap(w, h, BlackDigitFont(), ratio);
    // Never cleared, the new bitmaps are as they would be painted: the masks need not be
    // made before Start.
    if (!painted.cleared) return;
    BoardSurfaces surfaces{Image1->Canvas(), Imoji->Canvas(), Nmoji->Canvas()};
    PaintAgain(surfaces, painted);
}

bool TForm1::event(QEvent* event) {
    // Once the first frame is on the screen: the paint events of a frame come before it is
    // shown, and a queued call after them.
    if (event->type() == QEvent::Paint && AfterFirstFrame)
        QMetaObject::invokeMethod(this, std::exchange(AfterFirstFrame, nullptr),
                                  Qt::QueuedConnection);
    return QMainWindow::event(event);
}

// Centred when first shown: only then has the menu bar its final height.
void TForm1::showEvent(QShowEvent* event) {
    if (!placed) {
        placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QMainWindow::showEvent(event);
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    Image1 = new TImage(client, "Image1", QRect(BoardLeft, 0, BoardWidth, BoardHeight));
    Image1->OnMouseDown = [this](MouseButton button, int x, int y) {
        RunHandler([&] { Image1MouseDown(button, x, y); });
    };

    Label1 =
        MakeLabel(client, "Label1", QPoint(144, 88), QStringLiteral("Label1"), WhiteDigitFont());
    Label1->resize(33, 12);
    QPalette windowText = Label1->palette();
    windowText.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(windowText);
    Label1->hide();

    Imoji = new TImage(client, "Imoji", QRect(120, 216, 105, 105));
    Imoji->hide();
    Nmoji = new TImage(client, "Nmoji", QRect(248, 216, 105, 105));
    Nmoji->hide();

    Label3 =
        MakeLabel(client, "Label3", QPoint(LabelColumnX, 32), QString(), TextFont(LabelFontHeight));
    Label2 =
        MakeLabel(client, "Label2", QPoint(LabelColumnX, 72), QString(), TextFont(LabelFontHeight));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A precise timer: a coarse one may fire up to 5 % early or late, and the player's
    // seconds would be 950 to 1050 ms long.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { RunHandler([this] { Timer1Timer(); }); });
}

void TForm1::BuildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    new TouchMenus(MainMenu1);  // owned by the bar

    GAME1 = MainMenu1->addMenu(QStringLiteral("GAME"));
    GAME1->setObjectName(QStringLiteral("GAME1"));
    N2 = GAME1->addAction(QStringLiteral("スタート"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N2, &QAction::triggered, this, [this] { RunHandler([this] { N2Click(); }); });

    N1 = MainMenu1->addMenu(QStringLiteral("ﾍﾙﾌﾟ"));
    N1->setObjectName(QStringLiteral("N1"));
    // Every sound follows a menu command (Start, the About box): the sounds and the server
    // are made ready when a menu first opens, some hundreds of milliseconds before the
    // first sound can be wanted, and the window's start goes without them.
    for (QMenu* menu : {GAME1, N1})
        connect(menu, &QMenu::aboutToShow, this, [this] { sound->Open(); });
    About1 = N1->addAction(QStringLiteral("バージョン情報"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, [this] { RunHandler([this] { About1Click(); }); });
    N3 = N1->addAction(QStringLiteral("ｻﾎﾟｰﾄ (ｲﾝﾀｰﾈｯﾄ)"));
    N3->setObjectName(QStringLiteral("N3"));
    connect(N3, &QAction::triggered, this, [this] { RunHandler([this] { N3Click(); }); });
    N4 = N1->addAction(QStringLiteral("説明書"));
    N4->setObjectName(QStringLiteral("N4"));
    connect(N4, &QAction::triggered, this, [this] { RunHandler([this] { N4Click(); }); });
}

void TForm1::N2Click() {
    sound->Open();  // the command may come without its menu
    Timer1->stop();
    // Generation keeps control until the board is full: the board and the countdown paint
    // themselves at once, and input waits in the queue until play begins.
    BoardSurfaces surfaces{Image1->Canvas(), Imoji->Canvas(), Nmoji->Canvas()};
    // Only what changed is shown again: a repaint of the whole board per figure would cost
    // more than the search for the figures.
    BoardHooks hooks = PaintingHooks(
        surfaces, [this](const BoardArea& a) { RepaintBoard(a); }, &painted);
    hooks.progress = [this](int remaining) { ShowStatusNow(CountdownText(remaining)); };
    game.GenerateBoard(hooks, Clock());
    // Starting restarts the period: the first second is counted from the full board.
    Timer1->start();
    game.BeginPlay();
    SetCaption(Label2, QString::fromUtf8(FirstTargetText));
    GAME1->menuAction()->setEnabled(false);
}

void TForm1::Image1MouseDown(MouseButton button, int x, int y) {
    const ClickOutcome outcome = game.ResolveClick(button, x, y);
    if (outcome == ClickOutcome::Ignored) return;
    // The sound comes first: it is the player's quickest answer.
    PlaySound(outcome == ClickOutcome::Wrong ? SoundNg : SoundOk);
    if (outcome == ClickOutcome::Completed) {
        Timer1->stop();
        GAME1->menuAction()->setEnabled(true);
    }
    ShowStatusNow(StatusText(game.NextNumber));
}

void TForm1::Timer1Timer() { SetCaption(Label3, FromModel(ElapsedText(game.Tick()))); }

void TForm1::About1Click() {
    sound->Open();
    PlaySound(SoundHelp);
    if (!Form2) Form2 = new TForm2(this);  // asked for before the first frame was shown
    Form2->exec();
}

void TForm1::N3Click() { shell->OpenUrl(SupportUrl().toStdString()); }

void TForm1::N4Click() { shell->OpenDocument("readme.htm"); }

void TForm1::PlaySound(const char* name) {
    if (SoundAvailable != 0) sound->Play(name);
}

void TForm1::RepaintBoard(const BoardArea& area) {
    const QRect own(area.left, area.top, area.right - area.left, area.bottom - area.top);
    const qreal ratio = devicePixelRatioF();
    if (ratio == std::floor(ratio)) return Image1->repaint(own);
    // On a screen of a fractional ratio (125 %) the board's edge falls inside a device
    // pixel, and Qt shows the board's first device row and column there, partly outside
    // the control. Repainted as the control's own area, that row was left out of what
    // reached the compositor (GNOME Shell kept the gray of the cleared board in it where
    // figures touch the board's top edge), while a repaint of the whole window showed it.
    // The window repaints the area one pixel wider all round, in one paint, which holds
    // every device pixel the board's area is shown on. Qt leaves a control that paints
    // itself whole out of its window's repaint: the board is not that for this paint.
    // At a whole ratio the control's edge is a device pixel's, and its own repaint is the
    // cheaper.
    const QRect shown(Image1->mapTo(this, own.topLeft()), own.size());
    Image1->setAttribute(Qt::WA_OpaquePaintEvent, false);
    repaint(shown.adjusted(-1, -1, 1, 1));
    Image1->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TForm1::ShowStatusNow(const std::string& text) {
    // A shorter text leaves the tail of the longer one behind unless the form beneath is
    // repainted too.
    const QRect before = Label2->geometry();
    SetCaption(Label2, FromModel(text));
    Label2->parentWidget()->repaint(before.united(Label2->geometry()));
}
