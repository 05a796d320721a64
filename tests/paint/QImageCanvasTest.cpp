// SPDX-License-Identifier: MIT
// The Qt image canvas, pixel by pixel.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <functional>

#include "PixelFixtures.h"

TEST(QImageCanvas, StartsWhiteAndClearingGivesGrayBoardWhiteAndBlackMasks) {
    SmallBoard board(12, 10);
    EXPECT_EQ(ColoursIn(QImageCanvas(12, 10, QGuiApplication::font()).Image()),
              std::set<TColor>{clWhite});
    EXPECT_EQ(ColoursIn(board.image1.Image()), std::set<TColor>{clGray});
    EXPECT_EQ(ColoursIn(board.imoji.Image()), std::set<TColor>{clWhite});
    EXPECT_EQ(ColoursIn(board.nmoji.Image()), std::set<TColor>{clBlack});
}

TEST(QImageCanvas, ColoursAreStoredRedInTheLowByte) {
    QImageCanvas canvas(2, 2, QGuiApplication::font());
    canvas.SetBrushColor(0x123456);
    canvas.FillRect(0, 0, 2, 2);
    EXPECT_EQ(canvas.Image().pixel(0, 0) & 0xFFFFFF, 0x563412u);
    EXPECT_EQ(ColourAt(canvas, 1, 1), 0x123456u);
}

TEST(QImageCanvas, FillRectExcludesRightAndBottom) {
    QImageCanvas canvas(10, 10, QGuiApplication::font());
    canvas.SetBrushColor(clBlack);
    canvas.FillRect(2, 3, 6, 8);
    EXPECT_EQ(BoxOf(canvas.Image(), clBlack, canvas.Image().rect()), QRect(2, 3, 4, 5));
}

TEST(QImageCanvas, EllipseFillsItsBoxWithoutRightAndBottomEdge) {
    QImageCanvas canvas(30, 30, QGuiApplication::font());
    canvas.SetBrushColor(clGray);
    canvas.FillRect(0, 0, 30, 30);
    canvas.SetPenColor(clBlack);
    canvas.SetBrushColor(clWhite);
    canvas.Ellipse(5, 6, 15, 16);
    EXPECT_EQ(BoxOf(canvas.Image(), clBlack, canvas.Image().rect()), QRect(5, 6, 10, 10));
    EXPECT_EQ(ColourAt(canvas, 10, 11), clWhite);
    EXPECT_EQ(ColourAt(canvas, 5, 6), clGray) << "a corner of the box lies outside the ellipse";
    EXPECT_EQ(ColoursIn(canvas.Image()), (std::set<TColor>{clGray, clWhite, clBlack}))
        << "no smoothing: only the colours drawn";
}

TEST(QImageCanvas, PolygonOutlinesWithThePenAndFillsWithTheBrush) {
    QImageCanvas canvas(30, 30, QGuiApplication::font());
    canvas.SetBrushColor(clGray);
    canvas.FillRect(0, 0, 30, 30);
    canvas.SetPenColor(clBlack);
    canvas.SetBrushColor(clWhite);
    const TPoint diamond[] = {{15, 3}, {26, 15}, {15, 27}, {4, 15}};
    canvas.Polygon(diamond, 4);
    EXPECT_EQ(BoxOf(canvas.Image(), clBlack, canvas.Image().rect()), QRect(4, 3, 23, 25));
    EXPECT_EQ(ColourAt(canvas, 15, 15), clWhite);
    EXPECT_EQ(ColourAt(canvas, 6, 5), clGray);
    EXPECT_EQ(ColoursIn(canvas.Image()), (std::set<TColor>{clGray, clWhite, clBlack}));
}

TEST(QImageCanvas, FontHeightIsPointsAt96PixelsPerInchAndTheGothicCellMatchesIt) {
    QImageCanvas gothic(10, 10, GothicFont(12));
    EXPECT_EQ(QFontInfo(gothic.Font()).family(), GothicStandIn);
    EXPECT_EQ(gothic.FontHeight(), -12);
    const struct {
        int points, pixels;
    } sizes[] = {{7, 9}, {8, 11}, {12, 16}, {19, 25}, {28, 37}, {40, 53}, {60, 80}, {100, 133}};
    for (const auto& size : sizes) {
        gothic.SetFontSize(size.points);
        EXPECT_EQ(gothic.FontHeight(), -size.pixels) << size.points << " pt";
        // The labels were placed for a face whose cell is exactly this tall.
        EXPECT_EQ(gothic.TextCell(0, 0, "0").height(), size.pixels) << size.points << " pt";
    }
}

TEST(QImageCanvas, TextCellIsFilledInTheBrushColourBehindTheDigits) {
    QImageCanvas canvas(60, 40, GothicFont(12));
    canvas.SetBrushColor(clGray);
    canvas.FillRect(0, 0, 60, 40);
    canvas.SetBrushColor(clWhite);
    canvas.SetFontColor(clBlack);
    canvas.SetFontSize(19);
    canvas.TextOut(10, 7, "38");
    const QRect cell = canvas.TextCell(10, 7, "38");
    EXPECT_EQ(cell.topLeft(), QPoint(10, 7));
    EXPECT_EQ(cell.height(), 25);
    EXPECT_EQ(ColoursIn(canvas.Image(), cell), (std::set<TColor>{clWhite, clBlack}));
    EXPECT_TRUE(cell.contains(BoxOf(canvas.Image(), clBlack, canvas.Image().rect())));
    // Everything around the cell is untouched.
    EXPECT_EQ(ColoursIn(canvas.Image(), cell.adjusted(-1, -1, 1, 1)),
              (std::set<TColor>{clGray, clWhite, clBlack}));
    EXPECT_EQ(BoxOf(canvas.Image(), clGray, cell), QRect());
    EXPECT_EQ(BoxOf(canvas.Image(), clWhite, canvas.Image().rect()) | cell, cell);
}

TEST(QImageCanvas, DigitsComeInTwoColoursOnlyInBothMaskFonts) {
    // A smoothed edge would be a mid-grey that ANDs or XORs a tint into the figure. On a
    // finer screen the larger sizes pass 64 device pixels, where Qt's scaled text turns
    // to smoothed outlines.
    const QFont fonts[] = {GothicFont(12), QGuiApplication::font()};
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const QFont& font : fonts) {
            for (int points : {7, 8, 12, 19, 28, 40, 60, 100}) {
                QImageCanvas canvas(260, 140, font, ratio);
                canvas.SetBrushColor(clBlack);
                canvas.FillRect(0, 0, 260, 140);
                canvas.SetFontColor(clWhite);
                canvas.SetFontSize(points);
                canvas.TextOut(0, 0, "0123456789");
                EXPECT_EQ(ColoursIn(canvas.Image()), (std::set<TColor>{clBlack, clWhite}))
                    << font.family().toStdString() << " " << points << " pt at " << ratio;
            }
        }
    }
}

TEST(QImageCanvas, ImageHoldsRatioDevicePixelsPerBoardPixel) {
    const struct {
        qreal ratio;
        QSize device;
        qreal imageRatio;
    } cases[] = {
        {1, {480, 420}, 1},
        {1.25, {600, 525}, 1.25},
        {1.5, {720, 630}, 1.5},
        {2, {960, 840}, 2},
        {3, {1440, 1260}, 3},
        {1.1, {528, 462}, 1.1},  // 480 x 1.1 is a hair above 528 in floating
                                 // point
        {0.5, {480, 420}, 1},    // a coarser screen shrinks the 1:1 picture
    };
    for (const auto& c : cases) {
        QImageCanvas canvas(BoardWidth, BoardHeight, QGuiApplication::font(), c.ratio);
        EXPECT_EQ(canvas.Image().size(), c.device) << c.ratio;
        EXPECT_EQ(canvas.Ratio(), c.imageRatio) << c.ratio;
        EXPECT_EQ(canvas.Image().deviceIndependentSize(), QSizeF(BoardWidth, BoardHeight));
        EXPECT_EQ(canvas.Width(), BoardWidth) << "the painter works in board pixels";
        EXPECT_EQ(canvas.Height(), BoardHeight);
    }
}

TEST(QImageCanvas, PointerFindsTheBoardPixelItsDevicePixelShows) {
    const struct {
        qreal logical, ratio;
        int board;
    } worked[] = {
        {10, 1, 10},         {10.7, 1, 10},  // the pixel under the pointer, not the nearest corner
        {10, 2, 10},         {10.5, 2, 10},  // device pixels 20 and 21 both show board pixel 10
        {11, 2, 11},         {0, 1.5, 0},
        {1 / 1.5, 1.5, 0},  // device pixel 1's centre is on the edge of board pixel 1
        {2 / 1.5, 1.5, 1},   {3 / 1.5, 1.5, 2},
        {11 / 1.1, 1.1, 10},  // 9.999999999999998 stands for 10
    };
    for (const auto& c : worked)
        EXPECT_EQ(BoardPixelAt(c.logical, c.ratio), c.board) << c.logical << " at " << c.ratio;

    // A filled rectangle covers exactly the device pixels a pointer maps into it.
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        QImageCanvas canvas(10, 10, QGuiApplication::font(), ratio);
        canvas.SetBrushColor(clBlack);
        canvas.FillRect(2, 3, 6, 8);
        const QRect filled(2, 3, 4, 5);
        for (int y = 0; y < canvas.Image().height(); ++y) {
            for (int x = 0; x < canvas.Image().width(); ++x) {
                const QPoint shown(BoardPixelAt(x / ratio, ratio), BoardPixelAt(y / ratio, ratio));
                ASSERT_EQ(ColourAt(canvas, x, y) == clBlack, filled.contains(shown))
                    << "device " << x << "," << y << " at " << ratio;
            }
        }
        EXPECT_EQ(BoxOf(canvas.Image(), clBlack, canvas.Image().rect()), DeviceRect(filled, ratio))
            << ratio;
    }
}

TEST(QImageCanvas, ShapesAtTwiceTheRatioCoverTheBlocksOfTheirPixels) {
    // A square and a circle cover at ratio 2 the 2 x 2 blocks of the pixels they cover at
    // ratio 1, out to the same outermost rows and columns: they stand where the player
    // clicks them. Along a curve the steps are finer.
    const TPoint square[] = {{4, 3}, {20, 3}, {20, 17}, {4, 17}};
    const auto drawSquare = [&](QImageCanvas& canvas) { canvas.Polygon(square, 4); };
    const auto drawCircle = [](QImageCanvas& canvas) { canvas.Ellipse(5, 6, 15, 16); };
    const std::function<void(QImageCanvas&)> shapes[] = {drawSquare, drawCircle};
    for (const auto& draw : shapes) {
        QImageCanvas one(30, 30, QGuiApplication::font()), two(30, 30, QGuiApplication::font(), 2);
        for (QImageCanvas* canvas : {&one, &two}) {
            canvas->SetBrushColor(clGray);
            canvas->FillRect(0, 0, 30, 30);
            canvas->SetPenColor(clBlack);
            canvas->SetBrushColor(clWhite);
            draw(*canvas);
        }
        const QRect box = BoxOf(one.Image(), clBlack, one.Image().rect());
        ASSERT_FALSE(box.isEmpty());
        EXPECT_EQ(BoxOf(two.Image(), clBlack, two.Image().rect()), DeviceRect(box, 2));
        EXPECT_EQ(ColoursIn(two.Image()), (std::set<TColor>{clGray, clWhite, clBlack}))
            << "no smoothing at ratio 2 either";
    }
}

TEST(QImageCanvas, CopyCombinesEachColourBitOnItsOwn) {
    struct Case {
        TColor board, mask;
        CopyMode mode;
        TColor expected;
    } cases[] = {
        {clGray, clWhite, CopyMode::SrcAnd, clGray},       // mask background: unchanged
        {clWhite, clBlack, CopyMode::SrcAnd, clBlack},     // black digit on a white figure
        {0x123456, 0x0F0FF0, CopyMode::SrcAnd, 0x020450},  // channels do not mix
        {clGray, clBlack, CopyMode::SrcInvert, clGray},    // mask background: unchanged
        {clBlack, clWhite, CopyMode::SrcInvert, clWhite},  // white digit on a black figure
        {clGray, clWhite, CopyMode::SrcInvert, 0x7F7F7F},  // spilled onto the field
        {clWhite, clWhite, CopyMode::SrcInvert, clBlack},  // every bit of every channel flips
        {0x123456, 0x0F0FF0, CopyMode::SrcInvert, 0x1D3BA6},
    };
    for (const Case& c : cases) {
        QImageCanvas board(3, 2, QGuiApplication::font()), mask(3, 2, QGuiApplication::font());
        board.SetBrushColor(c.board);
        board.FillRect(0, 0, 3, 2);
        mask.SetBrushColor(c.mask);
        mask.FillRect(0, 0, 3, 2);
        board.CopyFrom(mask, c.mode);
        EXPECT_EQ(ColoursIn(board.Image()), std::set<TColor>{c.expected}) << std::hex << c.board;
        // The pixel's fourth byte is unused but stored: white XOR white must not leave 0x00
        // there, or a conversion to a format with alpha turns the pixel transparent.
        const auto* word = reinterpret_cast<const QRgb*>(board.Image().constScanLine(1));
        EXPECT_EQ(word[2] >> 24, 0xFFu) << std::hex << c.board;
        EXPECT_EQ(qAlpha(board.Image().convertToFormat(QImage::Format_ARGB32).pixel(2, 1)), 255)
            << std::hex << c.board;
    }
}
