// SPDX-License-Identifier: MIT
// Figures, labels and masks combined on real Qt surfaces.
#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BoardImages.h"
#include "BoardPng.h"
#include "PaintedBoard.h"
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

// One to one, and the finer screens: 125 %, 150 % and 200 %.
constexpr qreal Ratios[] = {1, 1.25, 1.5, 2};

// True when every pixel of `area` that lies on `image` has one colour.
bool Flat(const QImage& image, QRect area) {
    area = area.intersected(image.rect());
    const QRgb colour = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour) return false;
    return true;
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
    // The cell stays where it is in board pixels; on a finer screen the digits are drawn
    // finer inside it.
    for (qreal ratio : Ratios) {
        for (const Case& c : cases) {
            SmallBoard board(80, 80, ratio);
            DrawNumberLabel(board.surfaces, c.figure, c.white);
            QImageCanvas& mask = c.white ? board.imoji : board.nmoji;
            const TColor ink = c.white ? clBlack : clWhite;
            const QRect cell = LabelCell(mask, c.figure);
            EXPECT_EQ(cell.topLeft(), c.cellTopLeft) << c.figure.Number;
            const QRect inked = BoxOf(mask.Image(), ink, mask.Image().rect());
            EXPECT_FALSE(inked.isEmpty()) << c.figure.Number << " at " << ratio;
            EXPECT_TRUE(DeviceRect(cell, ratio).contains(inked))
                << c.figure.Number << " at " << ratio;
            EXPECT_EQ(ColoursIn(board.image1.Image()), std::set<TColor>{clGray})
                << "labels stay off the board until it is composed";
        }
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
    for (qreal ratio : Ratios) {
        for (int secondWhite : {1, 0}) {
            SmallBoard both(100, 70, ratio), firstOnly(100, 70, ratio), secondOnly(100, 70, ratio);
            DrawNumberLabel(both.surfaces, first, 1);
            DrawNumberLabel(both.surfaces, second, secondWhite);
            DrawNumberLabel(firstOnly.surfaces, first, 1);
            DrawNumberLabel(secondOnly.surfaces, second, secondWhite);
            const QRect cell =
                DeviceRect(LabelCell(secondWhite ? both.imoji : both.nmoji, second), ratio);
            ASSERT_GT(CountOf(firstOnly.imoji.Image(), clBlack, cell), 20 * ratio * ratio)
                << "the fixture must put the first label's digits under the second cell";

            if (secondWhite) {
                // Inside the later cell only the later digits remain; outside it nothing
                // changed.
                EXPECT_EQ(both.imoji.Image().copy(cell), secondOnly.imoji.Image().copy(cell))
                    << ratio;
                const QImage& image = both.imoji.Image();
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (cell.contains(x, y)) continue;
                        ASSERT_EQ(ColourAt(both.imoji, x, y), ColourAt(firstOnly.imoji, x, y))
                            << x << "," << y << " at " << ratio;
                    }
                }
            } else {
                EXPECT_EQ(both.imoji.Image(), firstOnly.imoji.Image()) << "other mask: untouched";
                EXPECT_EQ(both.nmoji.Image(), secondOnly.nmoji.Image());
            }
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
    // On a finer screen too: a smoothed digit or figure edge would bring in greys.
    for (qreal ratio : Ratios) {
        const PaintedBoard board(1, ratio);
        const BoardImages& images = board.images;
        EXPECT_EQ(ColoursIn(board.beforeComposing), (std::set<TColor>{clGray, clWhite, clBlack}))
            << ratio;
        // Digits add black (white figures, or spilled from them), white (black figures) and
        // the inverse of the field's gray where a white digit spills past a black figure's
        // edge.
        const std::set<TColor> allowed{clBlack, 0x7F7F7F, clGray, clWhite};
        for (TColor colour : ColoursIn(images.Image1.Image()))
            EXPECT_TRUE(allowed.count(colour)) << std::hex << colour << " at " << ratio;
        EXPECT_NE(images.Image1.Image(), board.beforeComposing);

        // Seed 1 places number 1 first, black, radius 100, so its label is the largest
        // white digit. Over a black figure the AND with Imoji keeps black, and the XOR then
        // shows exactly Nmoji: white digit, black background.
        const TFigure& one = board.game.FigureTable[WallCount];
        ASSERT_EQ(one.Number, 1);
        ASSERT_EQ(one.Radius, 100);
        QImageCanvas nmoji = images.Nmoji;
        const QRect cell = DeviceRect(LabelCell(nmoji, one), ratio);
        int whiteDigitPixels = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (FromPixel(board.beforeComposing.pixel(x, y)) != clBlack) continue;
                ASSERT_EQ(ColourAt(images.Image1, x, y), ColourAt(images.Nmoji, x, y))
                    << x << "," << y << " at " << ratio;
                whiteDigitPixels += ColourAt(images.Image1, x, y) == clWhite;
            }
        }
        EXPECT_GT(whiteDigitPixels, 500 * ratio * ratio);
    }
}

TEST(BoardPainting, FinerBoardsAgreeWithTheOneToOneBoardAwayFromEdgesAndDigits) {
    // Wherever the 1:1 board is flat around a pixel, and the finer board is flat over the
    // device pixels of that pixel and its neighbours, both show the same colour. Along
    // figure edges and digit strokes the finer board is free to step differently: that is
    // what makes it sharp.
    const PaintedBoard one(1, 1);
    const QImage& oneToOne = one.images.Image1.Image();
    for (qreal ratio : {1.25, 1.5, 2.0}) {
        const PaintedBoard board(1, ratio);
        const QImage& finer = board.images.Image1.Image();
        int compared = 0;
        for (int y = 0; y < BoardHeight; ++y) {
            for (int x = 0; x < BoardWidth; ++x) {
                const QRect around(x - 1, y - 1, 3, 3);
                if (!Flat(oneToOne, around) || !Flat(finer, DeviceRect(around, ratio))) continue;
                ++compared;
                const QPoint centre = DeviceRect(QRect(x, y, 1, 1), ratio).center();
                ASSERT_EQ(FromPixel(finer.pixel(centre)), FromPixel(oneToOne.pixel(x, y)))
                    << "board pixel " << x << "," << y << " at " << ratio;
            }
        }
        EXPECT_GT(compared, BoardWidth * BoardHeight / 2)
            << "most of the board is away from edges and digits at " << ratio;
    }
}

TEST(PaintingHooks, RepaintedAreasShowEveryPixelTheHooksChanged) {
    // The window shows again only the area each hook names. A screen that takes over just
    // those areas of the bitmap, starting from the blank bitmap, must match the bitmap
    // after every repaint: a pixel changed outside its area would stay unseen.
    for (qreal ratio : Ratios) {
        BoardImages images(ratio);
        BoardSurfaces surfaces = images.Surfaces();
        const QImage& bitmap = images.Image1.Image();
        QImage screen = bitmap.copy();
        const BoardArea whole{0, 0, BoardWidth, BoardHeight};
        std::vector<BoardArea> areas;
        int mismatches = 0;
        BoardHooks hooks = PaintingHooks(surfaces, [&](const BoardArea& a) {
            areas.push_back(a);
            const QRect device =
                DeviceRect(QRect(a.left, a.top, a.right - a.left, a.bottom - a.top), ratio);
            for (int y = device.top(); y <= device.bottom(); ++y)
                for (int x = device.left(); x <= device.right(); ++x)
                    screen.setPixel(x, y, bitmap.pixel(x, y));
            if (screen != bitmap && ++mismatches == 1)
                ADD_FAILURE() << "repaint " << areas.size() << " at " << ratio
                              << " leaves changed pixels unshown";
        });
        // Two Starts: the second clears a full board, which its first repaint must show.
        Game game;
        for (uint32_t seed : {1u, 2u}) {
            areas.clear();
            game.GenerateBoard(hooks, seed);
            ASSERT_EQ(areas.size(), 101u);
            EXPECT_EQ(areas.front(), whole) << "the cleared field appears with the first figure";
            EXPECT_EQ(areas.back(), whole) << "the composed numbers";
            for (size_t i = 1; i + 1 < areas.size(); ++i) {
                const BoardArea& a = areas[i];
                EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= BoardWidth &&
                            a.bottom <= BoardHeight && a.left < a.right && a.top < a.bottom &&
                            !(a == whole))
                    << "figure " << i + 1 << " of seed " << seed << ": " << a.left << "," << a.top
                    << "-" << a.right << "," << a.bottom;
            }
        }
        EXPECT_EQ(mismatches, 0) << ratio;
    }
}

namespace {

// The README's pictures, remade with pazuno-board --seed 1 --png FILE --scale R.
const struct {
    qreal ratio;
    const char* file;
} CommittedPictures[] = {{1, "board.png"}, {2, "board-2x.png"}};

// The Qt the pictures were made with: its rasteriser draws the same glyphs to the pixel.
// Other versions draw two-colour glyphs a little differently, a pixel here and there.
constexpr int PicturesQtMinor = 4;
bool PicturesQt() {
    const QVersionNumber qt = QLibraryInfo::version();
    return qt.majorVersion() == 6 && qt.minorVersion() == PicturesQtMinor;
}

QImage Committed(const char* file) {
    return QImage(QStringLiteral(PAZUNO_DOCS_DIR "/") + file).convertToFormat(QImage::Format_RGB32);
}

// The device pixels inside `area` where `image` differs from `before`, and their box.
struct Ink {
    int count = 0;
    QRect box;
};
Ink InkBetween(const QImage& image, const QImage& before, QRect area) {
    Ink ink;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == before.pixel(x, y)) continue;
            ++ink.count;
            ink.box |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

}  // namespace

TEST(BoardPainting, PicturesOfSeedOneKeepShapesColoursAndWhereTheDigitsStand) {
    // What any Qt must paint as the pictures show: every pixel away from the labels' cells
    // the same, the masks in two colours, and each label's digits inked over the same box
    // of its cell, give or take a board pixel, with about as many pixels.
    for (const auto& picture : CommittedPictures) {
        const QImage committed = Committed(picture.file);
        ASSERT_FALSE(committed.isNull()) << picture.file;
        const qreal ratio = picture.ratio;
        const PaintedBoard board(1, ratio);
        const QImage& painted = board.images.Image1.Image();
        ASSERT_EQ(committed.size(), painted.size()) << picture.file;

        EXPECT_EQ(ColoursIn(board.images.Imoji.Image()), (std::set<TColor>{clWhite, clBlack}));
        EXPECT_EQ(ColoursIn(board.images.Nmoji.Image()), (std::set<TColor>{clBlack, clWhite}));

        QImageCanvas imoji = board.images.Imoji, nmoji = board.images.Nmoji;
        QImage cells(painted.size(), QImage::Format_Grayscale8);
        cells.fill(0);
        std::vector<QRect> labelCells;
        for (int i = WallCount; i < board.game.FigureCount; ++i) {
            const TFigure& figure = board.game.FigureTable[i];
            // Seed 1 starts black, and the colours alternate.
            QImageCanvas& mask = (i - WallCount) % 2 ? imoji : nmoji;
            labelCells.push_back(DeviceRect(LabelCell(mask, figure), ratio));
            QPainter(&cells).fillRect(labelCells.back(), Qt::white);
        }
        int awayFromDigits = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                awayFromDigits +=
                    qGray(cells.pixel(x, y)) == 0 && committed.pixel(x, y) != painted.pixel(x, y);
        EXPECT_EQ(awayFromDigits, 0) << picture.file << ": pixels away from the labels differ";

        const int slack = static_cast<int>(std::ceil(ratio));  // one board pixel
        for (size_t n = 0; n < labelCells.size(); ++n) {
            const QRect cell = labelCells[n];
            const Ink want = InkBetween(committed, board.beforeComposing, cell);
            const Ink got = InkBetween(painted, board.beforeComposing, cell);
            const TFigure& figure = board.game.FigureTable[WallCount + n];
            const auto where = [&] {
                return std::string(picture.file) + ", number " + std::to_string(figure.Number);
            };
            ASSERT_EQ(want.box.isEmpty(), got.box.isEmpty()) << where();
            if (want.box.isEmpty()) continue;  // wiped by a later label's cell
            EXPECT_LE(std::abs(got.box.left() - want.box.left()), slack) << where();
            EXPECT_LE(std::abs(got.box.right() - want.box.right()), slack) << where();
            EXPECT_LE(std::abs(got.box.top() - want.box.top()), slack) << where();
            EXPECT_LE(std::abs(got.box.bottom() - want.box.bottom()), slack) << where();
            EXPECT_LE(std::abs(got.count - want.count), 2 + want.count / 4)
                << where() << ": " << got.count << " inked pixels, the picture has " << want.count;
        }
    }
}

TEST(BoardPainting, PicturesOfSeedOneStayAsCommitted) {
    if (!PicturesQt())
        GTEST_SKIP() << "the pictures were made with Qt 6." << PicturesQtMinor << ", this is "
                     << qVersion();
    for (const auto& picture : CommittedPictures) {
        const QImage committed = Committed(picture.file);
        ASSERT_FALSE(committed.isNull()) << picture.file;
        const PaintedBoard board(1, picture.ratio);
        EXPECT_EQ(committed, board.images.Image1.Image()) << picture.file;
    }
}

TEST(BoardPng, WritesTheComposedBoardOfTheSeedAtItsScale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (double scale : {1.0, 2.0, 1.5}) {
        const std::string path = dir.filePath("board.png").toStdString();
        std::string error;
        ASSERT_TRUE(WriteBoardPng(1, path, error, scale)) << error;

        const PaintedBoard board(1, scale);
        const QImage written(QString::fromStdString(path));
        ASSERT_EQ(written.size(), QSize(BoardWidth, BoardHeight) * scale);
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), board.images.Image1.Image())
            << scale;
    }
}

TEST(BoardPng, ReportsAPathItCannotWrite) {
    std::string error;
    EXPECT_FALSE(WriteBoardPng(1, "/nonexistent-folder/board.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/board.png"), std::string::npos) << error;
}
