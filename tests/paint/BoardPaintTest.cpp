// SPDX-License-Identifier: MIT
// Figures, labels and masks combined on real Qt surfaces.
#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include "BoardImages.h"
#include "BoardPng.h"
#include "Generate.h"
#include "PixelFixtures.h"

namespace {

// The label cell a figure's number gets on `mask`, by the same arithmetic as the painter.
QRect LabelCell(QImageCanvas& mask, const TFigure& figure) {
    const LabelFont& font = LabelFontFor(figure.Radius);
    mask.SetFontSize(font.points);
    const TPoint at = LabelTopLeft(figure, font, mask.FontHeight());
    return mask.TextCell(at.x, at.y, std::to_string(figure.Number));
}

// Pixels of `colour` in `image`, as a mask image of the same size.
QImage Where(const QImage& image, TColor colour) {
    QImage where(image.size(), QImage::Format_Mono);
    where.fill(0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (FromPixel(image.pixel(x, y)) == colour) where.setPixel(x, y, 1);
    return where;
}

int CountOf(const QImage& image, TColor colour, QRect area) {
    int count = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += FromPixel(image.pixel(x, y)) == colour;
    return count;
}

}  // namespace

TEST(BoardPainting, WorkedLabelsAreDrawnInsideTheirCells) {
    struct Case {
        TFigure figure;
        int white;
        QPoint cellTopLeft;
    } cases[] = {
        {CircleAt(7, 29, 40, 40), 1, {30, 22}},
        {CircleAt(100, 9, 40, 40), 0, {34, 36}},
    };
    for (const Case& c : cases) {
        SmallBoard board(80, 80);
        DrawNumberLabel(board.surfaces, c.figure, c.white);
        QImageCanvas& mask = c.white ? board.imoji : board.nmoji;
        const TColor ink = c.white ? clBlack : clWhite;
        const QRect cell = LabelCell(mask, c.figure);
        EXPECT_EQ(cell.topLeft(), c.cellTopLeft) << c.figure.Number;
        const QRect inked = BoxOf(mask.Image(), ink, mask.Image().rect());
        EXPECT_FALSE(inked.isEmpty()) << c.figure.Number;
        EXPECT_TRUE(cell.contains(inked)) << c.figure.Number;
        EXPECT_EQ(ColoursIn(board.image1.Image()), std::set<TColor>{clGray})
            << "labels stay off the board until it is composed";
    }
}

TEST(BoardPainting, PixelUnderBothMasksEndsAsBoardAndImojiXorNmoji) {
    // One white and one black label on the same spot, over a board of white, black and
    // gray stripes: every pixel must follow the formula, including those inked twice.
    SmallBoard board(90, 60);
    board.image1.SetBrushColor(clWhite);
    board.image1.FillRect(0, 0, 30, 60);
    board.image1.SetBrushColor(clBlack);
    board.image1.FillRect(30, 0, 60, 60);
    DrawNumberLabel(board.surfaces, CircleAt(88, 40, 45, 30), 1);
    DrawNumberLabel(board.surfaces, CircleAt(88, 40, 47, 32), 0);
    const QImage before = board.image1.Image();
    const QImage& imoji = board.imoji.Image();
    const QImage& nmoji = board.nmoji.Image();
    ComposeBoard(board.surfaces);

    int inkedTwice = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 90; ++x) {
            const TColor expected = (FromPixel(before.pixel(x, y)) & FromPixel(imoji.pixel(x, y))) ^
                                    FromPixel(nmoji.pixel(x, y));
            ASSERT_EQ(ColourAt(board.image1, x, y), expected) << x << "," << y;
            inkedTwice +=
                FromPixel(imoji.pixel(x, y)) == clBlack && FromPixel(nmoji.pixel(x, y)) == clWhite;
        }
    }
    EXPECT_GT(inkedTwice, 20) << "the fixture must overlap the two labels' digits";
}

TEST(BoardPainting, LaterCellWipesEarlierDigitsOnItsOwnMaskOnly) {
    const TFigure first = CircleAt(88, 29, 40, 30);
    const TFigure second = CircleAt(11, 29, 52, 38);
    for (int secondWhite : {1, 0}) {
        SmallBoard both(100, 70), firstOnly(100, 70), secondOnly(100, 70);
        DrawNumberLabel(both.surfaces, first, 1);
        DrawNumberLabel(both.surfaces, second, secondWhite);
        DrawNumberLabel(firstOnly.surfaces, first, 1);
        DrawNumberLabel(secondOnly.surfaces, second, secondWhite);
        const QRect cell = LabelCell(secondWhite ? both.imoji : both.nmoji, second);
        ASSERT_GT(CountOf(firstOnly.imoji.Image(), clBlack, cell), 20)
            << "the fixture must put the first label's digits under the second cell";

        if (secondWhite) {
            // Inside the later cell only the later digits remain; outside it nothing changed.
            EXPECT_EQ(both.imoji.Image().copy(cell), secondOnly.imoji.Image().copy(cell));
            for (int y = 0; y < 70; ++y) {
                for (int x = 0; x < 100; ++x) {
                    if (cell.contains(x, y)) continue;
                    ASSERT_EQ(ColourAt(both.imoji, x, y), ColourAt(firstOnly.imoji, x, y))
                        << x << "," << y;
                }
            }
        } else {
            EXPECT_EQ(both.imoji.Image(), firstOnly.imoji.Image()) << "other mask: untouched";
            EXPECT_EQ(both.nmoji.Image(), secondOnly.nmoji.Image());
        }
    }
}

TEST(BoardPainting, ComposedDigitsShowInTheOppositeColourOfTheirFigure) {
    SmallBoard board(130, 80);
    const TFigure whiteFigure = CircleAt(7, 29, 35, 40);
    const TFigure blackFigure = CircleAt(7, 29, 95, 40);
    for (const auto& [figure, white] : {std::pair{whiteFigure, 1}, std::pair{blackFigure, 0}}) {
        DrawFigure(board.image1, figure, white);
        DrawNumberLabel(board.surfaces, figure, white);
    }
    const QRect whiteCell = LabelCell(board.imoji, whiteFigure);
    const QRect blackCell = LabelCell(board.nmoji, blackFigure);
    EXPECT_EQ(ColoursIn(board.image1.Image(), whiteCell), std::set<TColor>{clWhite})
        << "no digit shows before composing";
    EXPECT_EQ(ColoursIn(board.image1.Image(), blackCell), std::set<TColor>{clBlack});

    ComposeBoard(board.surfaces);
    const QImage& shown = board.image1.Image();
    EXPECT_EQ(ColoursIn(shown, whiteCell), (std::set<TColor>{clWhite, clBlack}));
    EXPECT_EQ(ColoursIn(shown, blackCell), (std::set<TColor>{clWhite, clBlack}));
    EXPECT_EQ(Where(shown, clBlack).copy(whiteCell),
              Where(board.imoji.Image(), clBlack).copy(whiteCell))
        << "black exactly where the white figure's digit is inked";
    EXPECT_EQ(Where(shown, clWhite).copy(blackCell),
              Where(board.nmoji.Image(), clWhite).copy(blackCell))
        << "white exactly where the black figure's digit is inked";
    EXPECT_GT(CountOf(shown, clBlack, whiteCell), 30);
    EXPECT_GT(CountOf(shown, clWhite, blackCell), 30);
}

TEST(BoardPainting, GeneratedBoardHoldsOnlyFieldFigureAndDigitColours) {
    BoardImages images;
    BoardSurfaces surfaces = images.Surfaces();
    BoardHooks hooks = PaintingHooks(surfaces, {});
    QImage beforeComposing;
    hooks.done = [&, compose = hooks.done] {
        beforeComposing = images.Image1.Image().copy();
        compose();
    };
    GenerateBoard(hooks, 1);

    EXPECT_EQ(ColoursIn(beforeComposing), (std::set<TColor>{clGray, clWhite, clBlack}));
    // Digits add black (white figures, or spilled from them), white (black figures) and the
    // inverse of the field's gray where a white digit spills past a black figure's edge.
    const std::set<TColor> allowed{clBlack, 0x7F7F7F, clGray, clWhite};
    for (TColor colour : ColoursIn(images.Image1.Image()))
        EXPECT_TRUE(allowed.count(colour)) << std::hex << colour;
    EXPECT_NE(images.Image1.Image(), beforeComposing);

    // Seed 1 places number 1 first, black, radius 100, so its label is the largest white
    // digit. Over a black figure the AND with Imoji keeps black, and the XOR then shows
    // exactly Nmoji: white digit, black background.
    const TFigure& one = FigureTable[WallCount];
    ASSERT_EQ(one.Number, 1);
    ASSERT_EQ(one.Radius, 100);
    const QRect cell = LabelCell(images.Nmoji, one);
    int whiteDigitPixels = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (FromPixel(beforeComposing.pixel(x, y)) != clBlack) continue;
            ASSERT_EQ(ColourAt(images.Image1, x, y), ColourAt(images.Nmoji, x, y)) << x << "," << y;
            whiteDigitPixels += ColourAt(images.Image1, x, y) == clWhite;
        }
    }
    EXPECT_GT(whiteDigitPixels, 500);
}

TEST(BoardPng, WritesTheComposedBoardOfTheSeed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("board.png").toStdString();
    std::string error;
    ASSERT_TRUE(WriteBoardPng(1, path, error)) << error;

    BoardImages images;
    BoardSurfaces surfaces = images.Surfaces();
    GenerateBoard(PaintingHooks(surfaces, {}), 1);
    const QImage written(QString::fromStdString(path));
    ASSERT_EQ(written.size(), QSize(BoardWidth, BoardHeight));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), images.Image1.Image());
}

TEST(BoardPng, ReportsAPathItCannotWrite) {
    std::string error;
    EXPECT_FALSE(WriteBoardPng(1, "/nonexistent-folder/board.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/board.png"), std::string::npos) << error;
}
