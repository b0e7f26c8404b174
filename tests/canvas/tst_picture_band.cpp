// The caption band's arithmetic, and the canvas painted with it: the band white, the picture
// beside it pixel for pixel.
#include "canvas/CanvasPicture.h"
#include "canvas/Geometry.h"
#include "canvas/band/PictureBand.h"

#include <QPainter>
#include <QtTest>

using namespace mimora;

// Registered so that addColumn and QFETCH can carry BandEdge and PictureBand values.
Q_DECLARE_METATYPE(mimora::BandEdge)
Q_DECLARE_METATYPE(mimora::PictureBand)

class PictureBandTest : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void areas_data();
    void areas();
    void paintedBesideTheBand_data();
    void paintedBesideTheBand();
};

void PictureBandTest::layout_data()
{
    QTest::addColumn<BandEdge>("edge");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("captionBox");
    // The canvas's corner is at (5, 16); a 234 wide picture has 7 pixels of margin (3 %).
    QTest::newRow("top") << BandEdge::Top << QSize(234, 234) << 30 << 44 << QRect(12, 23, 220, 30);
    // The margin is 3 % of 234, which is 7: the box's left is 5 + 7 = 12 and its width 234 - 14 =
    // 220; the band is the text height plus a margin on each side, 30 + 14 = 44.
    QTest::newRow("bottom: under the picture")
        << BandEdge::Bottom << QSize(234, 234) << 30 << 44 << QRect(12, 16 + 234 + 7, 220, 30);
    // 3 % of 40 is 1.2, so the margin is raised to 4: the box is at (5 + 4, 16 + 4), 40 - 8 = 32
    // wide, and the band is 10 + 8 = 18 high.
    QTest::newRow("narrow picture: margin at least 4")
        << BandEdge::Top << QSize(40, 20) << 10 << 18 << QRect(9, 20, 32, 10);
    // With no text the band is 0 high, yet the caption box keeps its place with a height of 0.
    QTest::newRow("no text, no band")
        << BandEdge::Top << QSize(234, 234) << 0 << 0 << QRect(12, 23, 220, 0);
    // The picture is already kMaxExtent - 10 high, so the band is cut to 10 even though the text
    // wants 500; the box keeps its 500 height and the margin for 400 is 12.
    QTest::newRow("the canvas stays within the toolkit's limit")
        << BandEdge::Bottom << QSize(400, kMaxExtent - 10) << 500 << 10
        << QRect(17, 16 + kMaxExtent - 10 + 12, 376, 500);
}

void PictureBandTest::layout()
{
    QFETCH(BandEdge, edge);
    QFETCH(QSize, picture);
    QFETCH(int, textHeight);
    QFETCH(int, height);
    QFETCH(QRect, captionBox);
    const BandLayout laid = LayOutBand(edge, QPoint(5, 16), picture, textHeight);
    QCOMPARE(laid.band, (PictureBand{edge, height}));
    QCOMPARE(laid.captionBox, captionBox);
    // BandWrapWidth must give the same width as the box the layout chose, in every row.
    QCOMPARE(BandWrapWidth(picture.width()), captionBox.width());
    // With BandEdge::None the band is the default PictureBand, whatever the text height.
    QCOMPARE(LayOutBand(BandEdge::None, QPoint(5, 16), picture, textHeight).band, PictureBand{});
}

void PictureBandTest::areas_data()
{
    QTest::addColumn<PictureBand>("band");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QRect>("bandArea");
    QTest::addColumn<int>("offset");
    // In a canvas of 100 × 150.
    QTest::newRow("none") << PictureBand{} << QRect(0, 0, 100, 150) << QRect() << 0;
    // A 50 high top band takes rows 0 to 49, which puts the picture 50 down and makes it 150 - 50
    // = 100 high.
    QTest::newRow("top") << PictureBand{BandEdge::Top, 50} << QRect(0, 50, 100, 100)
                         << QRect(0, 0, 100, 50) << 50;
    QTest::newRow("bottom") << PictureBand{BandEdge::Bottom, 50} << QRect(0, 0, 100, 100)
                            << QRect(0, 100, 100, 50) << 0;
    // A band with edge Bottom but no height behaves like no band: the whole canvas is picture and
    // the band area is empty.
    QTest::newRow("a band with nothing to say")
        << PictureBand{BandEdge::Bottom, 0} << QRect(0, 0, 100, 150) << QRect() << 0;
}

void PictureBandTest::areas()
{
    QFETCH(PictureBand, band);
    QFETCH(QRect, picture);
    QFETCH(QRect, bandArea);
    QFETCH(int, offset);
    QCOMPARE(PictureArea(QSize(100, 150), band), picture);
    QCOMPARE(BandArea(QSize(100, 150), band), bandArea);
    QCOMPARE(PictureOffset(band), offset);
}

void PictureBandTest::paintedBesideTheBand_data()
{
    QTest::addColumn<PictureBand>("band");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("top, stretched") << PictureBand{BandEdge::Top, 13} << true;
    QTest::newRow("bottom, stretched") << PictureBand{BandEdge::Bottom, 13} << true;
    QTest::newRow("top, natural size") << PictureBand{BandEdge::Top, 13} << false;
}

void PictureBandTest::paintedBesideTheBand()
{
    QFETCH(PictureBand, band);
    QFETCH(bool, stretched);
    // Each pixel gets its own colour, (10x, 20y, 100), which stays within 0 to 255 for 20 x 10, so
    // a shifted or scaled copy could not match.
    QImage frame(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(10 * x, 20 * y, 100));
    }
    // The canvas is as wide as the frame and 13 rows taller, so the picture area is 20 x 10
    // whether or not stretched is set.
    CanvasPicture canvas{frame, QSize(20, 10 + band.height), stretched, Qt::gray, {}, band};
    QImage out(canvas.size, QImage::Format_RGB32);
    // Red shows any pixel that neither strip painted.
    out.fill(Qt::red);
    // Painted in two strips, as a capture paints it: the seam must not show.
    {
        QPainter painter(&out);
        // The two strips meet at row 7: with a 13-row top band the seam falls inside the band, and
        // with a bottom band it cuts through the picture.
        canvas.paint(painter, QRect(0, 0, 20, 7));
        canvas.paint(painter, QRect(0, 7, 20, out.height() - 7));
    }
    const QRect area = PictureArea(canvas.size, band);
    // The picture must come out pixel for pixel, so neither strip may shift or scale it.
    QCOMPARE(out.copy(area), frame);
    const QRect white = BandArea(canvas.size, band);
    QCOMPARE(white.height(), band.height);
    // Every pixel of the band must be pure white, edge to edge.
    for (int y = white.top(); y <= white.bottom(); ++y) {
        for (int x = 0; x < out.width(); ++x)
            QCOMPARE(out.pixel(x, y), qRgb(255, 255, 255));
    }
}

QTEST_MAIN(PictureBandTest)
#include "tst_picture_band.moc"
