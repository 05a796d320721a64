// SPDX-License-Identifier: MIT
// The painter's rules read off a recording canvas: which surface gets which call, in
// which order, with which numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game.h"
#include "Geometry.h"
#include "ModelFixture.h"
#include "Painter.h"
#include "RecordingCanvas.h"

namespace {

using Log = std::vector<std::string>;

// The tests pass 0 sides for a circle, and its centre is then expected in Outline[0]; any other
// count gives that many vertices.
TFigure MakeFigure(int number, int radius, int sides, int x, int y) {
    return Polygon(sides, x, y, radius, 10, number);
}

// The text is built from the figure's own Outline, so a test using it checks that the vertices
// arrive unchanged and in order, not where they lie. The loop stops at Sides, so a repeated first
// vertex at the end would break the match. Vertices (1,2), (3,4), (5,6) give "Image1.Polygon(1,2
// 3,4 5,6)".
std::string PolygonCall(const TFigure& figure) {
    std::string call = "Image1.Polygon(";
    for (int i = 0; i < figure.Sides; ++i)
        call += (i ? " " : "") + std::to_string(figure.Outline[i].x) + "," +
                std::to_string(figure.Outline[i].y);
    return call + ")";
}

}  // namespace

// White changes nothing under AND and black nothing under XOR, so mask pixels without a label
// leave the board as it is. The brushes must stay set because a white label sends no brush call of
// its own.
TEST(ClearSurfaces, PaintsBoardGrayMaskWhiteMaskBlackAndKeepsThoseBrushes) {
    RecordedBoard board;
    ClearSurfaces(board.surfaces);
    EXPECT_EQ(board.log, (Log{"Image1.SetBrushColor(808080)", "Image1.FillRect(0,0,480,420)",
                              "Imoji.SetBrushColor(FFFFFF)", "Imoji.FillRect(0,0,480,420)",
                              "Nmoji.SetBrushColor(000000)", "Nmoji.FillRect(0,0,480,420)"}));
}

TEST(DrawFigure, FillsAndOutlinesInTheFigureColourOnTheBoardOnly) {
    // Centre 200,150 and radius 29 give the box 200-29=171, 150-29=121, 200+29=229, 150+29=179.
    const TFigure circle = MakeFigure(5, 29, 0, 200, 150);
    const TFigure square = MakeFigure(6, 44, 4, 100, 300);
    const TFigure hexagon = MakeFigure(7, 9, 6, 30, 40);
    struct Case {
        const char* what;
        TFigure figure;
        int white;
        Log expected;
    } cases[] = {
        {"white circle: its box from the centre in Outline[0]",
         circle,
         1,
         {"Image1.SetPenColor(FFFFFF)", "Image1.SetBrushColor(FFFFFF)",
          "Image1.Ellipse(171,121,229,179)"}},
        {"black square: four vertices, no closing copy",
         square,
         0,
         {"Image1.SetPenColor(000000)", "Image1.SetBrushColor(000000)", PolygonCall(square)}},
        {"white hexagon: six vertices",
         hexagon,
         1,
         {"Image1.SetPenColor(FFFFFF)", "Image1.SetBrushColor(FFFFFF)", PolygonCall(hexagon)}},
        {"a wall is never drawn", WallFigure(0), 1, {}},
    };
    for (const Case& c : cases) {
        RecordedBoard board;
        DrawFigure(board.image1, c.figure, c.white);
        EXPECT_EQ(board.log, c.expected) << c.what;
    }
}

// The left offset is half a digit's width times the digit count: 7 has one digit, so x is
// 200-1*10=190 and y is 150-18=132; 100 has three, so x is 60-3*2=54 and y is 80-4=76. A white
// label relies on the colours Imoji already has, a black one sets its own.
TEST(DrawNumberLabel, WorkedExamplesGoToTheirMaskAtTheirPlace) {
    struct Case {
        const char* what;
        TFigure figure;
        int white;
        Log expected;
    } cases[] = {
        {"white, radius 29, number 7: 28 pt, 10 left, 18 up",
         MakeFigure(7, 29, 0, 200, 150),
         1,
         {"Imoji.SetFontSize(28)", "Imoji.TextOut(190,132,7)"}},
        {"black, radius 9, number 100: 7 pt, 6 left, 4 up",
         MakeFigure(100, 9, 5, 60, 80),
         0,
         {"Nmoji.SetBrushColor(000000)", "Nmoji.SetFontColor(FFFFFF)", "Nmoji.SetFontSize(7)",
          "Nmoji.TextOut(54,76,100)"}},
    };
    for (const Case& c : cases) {
        RecordedBoard board;
        DrawNumberLabel(board.surfaces, c.figure, c.white);
        // Nothing reaches the board: the numbers stay hidden until the masks are composed.
        EXPECT_EQ(board.log, c.expected) << c.what;
    }
}

// The table holds the first and last radius of each size band, so a shifted limit fails on one
// side of it.
TEST(DrawNumberLabel, SizeAndOffsetsFollowTheRadius) {
    struct Case {
        int radius, points, halfDigitWidth, up;
    } cases[] = {
        {1, 7, 2, 4},     {9, 7, 2, 4},     {10, 8, 3, 5},     {12, 8, 3, 5},
        {13, 12, 4, 8},   {15, 12, 4, 8},   {16, 19, 7, 12},   {24, 19, 7, 12},
        {25, 28, 10, 18}, {34, 28, 10, 18}, {35, 40, 13, 26},  {49, 40, 13, 26},
        {50, 60, 20, 40}, {69, 60, 20, 40}, {70, 100, 33, 66}, {100, 100, 33, 66},
    };
    for (const Case& c : cases) {
        RecordedBoard board;
        DrawNumberLabel(board.surfaces, MakeFigure(42, c.radius, 0, 240, 210), 1);
        // 42 has two digits, so the label moves left by two half widths: at radius 16 that is
        // 240-2*7=226, with 210-12=198 for the top.
        const Log expected{"Imoji.SetFontSize(" + std::to_string(c.points) + ")",
                           "Imoji.TextOut(" + std::to_string(240 - 2 * c.halfDigitWidth) + "," +
                               std::to_string(210 - c.up) + ",42)"};
        EXPECT_EQ(board.log, expected) << "radius " << c.radius;
    }
}

TEST(DrawNumberLabel, LabelMovesLeftByHalfADigitPerDigit) {
    struct Case {
        int number, digits;
    } cases[] = {{1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 4}};
    // The numbers sit on both sides of each step in digit count. At radius 29 a half digit is 10
    // wide, so 999 starts at 170 and 1000 at 160.
    for (const Case& c : cases) {
        EXPECT_EQ(DigitCount(c.number), c.digits) << c.number;
        const TFigure figure = MakeFigure(c.number, 29, 0, 200, 150);
        EXPECT_EQ(LabelTopLeft(figure, LabelFontFor(29), FontHeightForPoints(28)).x,
                  200 - 10 * c.digits)
            << c.number;
    }
}

TEST(DrawNumberLabel, BlackLabelsResetTheirMaskColoursEveryTime) {
    // Nmoji's brush and font colours are set before each black label, so whatever a
    // caller left on the canvas, its cells stay black and its digits white.
    RecordedBoard board;
    // Two labels go to one canvas, so colours set only for the first would give a count of 1.
    DrawNumberLabel(board.surfaces, MakeFigure(3, 29, 0, 100, 100), 0);
    DrawNumberLabel(board.surfaces, MakeFigure(4, 29, 0, 300, 100), 0);
    const auto count = [&](const std::string& call) {
        return std::count(board.log.begin(), board.log.end(), call);
    };
    EXPECT_EQ(count("Nmoji.SetBrushColor(000000)"), 2);
    EXPECT_EQ(count("Nmoji.SetFontColor(FFFFFF)"), 2);
}

// The order matters where a black Imoji pixel meets a white Nmoji pixel: AND then XOR leaves
// white, the reverse would leave black.
TEST(ComposeBoard, AndsWhiteFigureMaskThenXorsBlackFigureMask) {
    RecordedBoard board;
    ComposeBoard(board.surfaces);
    EXPECT_EQ(board.log, (Log{"Image1.CopyAnd(Imoji)", "Image1.CopyInvert(Nmoji)"}));
}

TEST(PaintingHooks, PaintEachFigureAsItIsPlacedAndComposeOnceAtTheEnd) {
    RecordedBoard board;
    const BoardHooks hooks =
        PaintingHooks(board.surfaces, [&](const BoardArea&) { board.log.push_back("repaint"); });
    EXPECT_FALSE(hooks.progress) << "the progress hook is the caller's";
    Game game;
    game.GenerateBoard(hooks, 1);
    const Log& log = board.log;

    // Clearing first, with no repaint of its own.
    ASSERT_GE(log.size(), 6u);
    // Clearing the three surfaces takes six calls, so index 5 is the last of them and index 6
    // belongs to the first figure.
    EXPECT_EQ(log[5], "Nmoji.FillRect(0,0,480,420)");
    EXPECT_NE(log[6], "repaint");

    // After seed 1 the first figure is black and numbered 1, radius 100: its number goes
    // on Nmoji at 100 points, and the board is repainted once it is there.
    const auto firstText = std::find_if(log.begin(), log.end(), [](const std::string& call) {
        return call.find(".TextOut(") != std::string::npos;
    });
    ASSERT_NE(firstText, log.end());
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(firstText->rfind("Nmoji.TextOut(", 0), 0u) << *firstText;
    // The comma is part of the match, so a label such as 11 or 21 would not pass for 1.
    EXPECT_EQ(firstText->substr(firstText->size() - 3), ",1)");
    EXPECT_EQ(*(firstText - 1), "Nmoji.SetFontSize(100)");
    EXPECT_EQ(*(firstText + 1), "repaint");

    // One label per number, each followed by a repaint; the board itself never gets text.
    std::vector<int> numbers;
    int repaints = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i] == "repaint") ++repaints;
        const size_t at = log[i].find(".TextOut(");
        if (at == std::string::npos) continue;
        EXPECT_NE(log[i].rfind("Image1", 0), 0u) << log[i];
        EXPECT_EQ(log[i + 1], "repaint") << log[i];
        // The number follows the last comma and stoi stops at the bracket:
        // "Nmoji.TextOut(54,76,100)" gives 100.
        numbers.push_back(std::stoi(log[i].substr(log[i].rfind(',') + 1)));
    }
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(numbers.size(), 100u);
    // Once sorted, 100 entries equal to 1 to 100 leave no room for a gap or a duplicate.
    for (int n = 1; n <= 100; ++n) EXPECT_EQ(numbers[n - 1], n);
    // One repaint for each of the 100 labels and one after composing.
    EXPECT_EQ(repaints, 101);

    // The masks reach the board only at the end, and the player sees the result.
    const Log tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (Log{"Image1.CopyAnd(Imoji)", "Image1.CopyInvert(Nmoji)", "repaint"}));
    // Counting over the whole log shows that no copy happened before the two in the tail.
    EXPECT_EQ(std::count_if(
                  log.begin(), log.end(),
                  [](const std::string& call) { return call.find(".Copy") != std::string::npos; }),
              2);
}

TEST(PaintAgain, RepeatsWhatTheHooksPaintedCallForCall) {
    // Painted by the hooks: two Starts (the record keeps only the last), the second caught
    // when half its figures stood and again at its end.
    RecordedBoard painted;
    PaintRecord record, halfWay;
    Log logHalfWay;
    // The repaint callback is empty, so the log holds canvas calls only and can be compared with a
    // replay.
    BoardHooks hooks = PaintingHooks(painted.surfaces, {}, &record);
    Game game;
    game.GenerateBoard(hooks, 1);
    // Only the second Start may stay in the log, to match a record that starts afresh with each
    // one.
    painted.log.clear();
    // The capture copies the original hook before the assignment replaces it; calling hooks.placed
    // from inside would call this lambda again.
    hooks.placed = [&, place = hooks.placed](const TFigure& figure, int white) {
        place(figure, white);
        // The original hook has already painted and recorded the figure here, so record and log
        // are copied at the same moment and describe the same 50 figures.
        if (record.placed.size() == 50) {
            halfWay = record;
            logHalfWay = painted.log;
        }
    };
    game.GenerateBoard(hooks, 2);
    // 100 rather than 200 shows that the second Start emptied the record.
    ASSERT_EQ(record.placed.size(), 100u);
    ASSERT_EQ(halfWay.placed.size(), 50u);
    EXPECT_FALSE(halfWay.composed);

    const PaintRecord never;
    const Log nothing;
    const struct {
        const char* what;
        const PaintRecord& record;
        const Log& expected;
    } cases[] = {
        {"a whole board", record, painted.log},
        {"half a board, numbers not yet composed", halfWay, logHalfWay},
        {"nothing painted yet: the surfaces stay as made", never, nothing},
    };
    for (const auto& c : cases) {
        RecordedBoard again;
        // The replay starts on a fresh board, so the clearing calls must come from the record too;
        // a default record yields no call at all.
        PaintAgain(again.surfaces, c.record);
        EXPECT_EQ(again.log, c.expected) << c.what;
    }
}
