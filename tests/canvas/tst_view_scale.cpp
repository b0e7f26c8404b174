// The view's scale and the caption controls' unit: how the field shows the canvas, and what
// the controls count in, apart from the canvas's own pixels.
#include "canvas/view/ReducedFrame.h"
#include "canvas/view/ViewScale.h"
#include "caption/layout/CaptionUnits.h"

#include <QtTest>

using namespace mimora;

namespace {

// Equal to PictureRoom(QSize(392, 400)), which pointsMapBothWays checks: the field less 13 across
// and 16 down.
const QSize kRoom(379, 384); // what the laid-out field gives a canvas

} // namespace

class ViewScaleTest : public QObject
{
    Q_OBJECT
private slots:
    void openingAndFit_data();
    void openingAndFit();
    void pointsMapBothWays();
    void zoomStaysWithinLimits();
    void reducedSize_data();
    void reducedSize();
    void unitsFollowTheOpening();
    void captionsKeepTheirSizeInUnits();
};

void ViewScaleTest::openingAndFit_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<double>("opening");
    QTest::addColumn<double>("fit");
    QTest::newRow("template fits: 100 %, fit enlarges")
        << QSize(234, 234) << kRoom << 1.0 << 379.0 / 234;
    QTest::newRow("the room itself") << kRoom << kRoom << 1.0 << 1.0;
    // For 4000 x 3000, 379 / 4000 ≈ 0.095 is less than 384 / 3000 = 0.128, so the width decides;
    // in the portrait row below, the height decides.
    QTest::newRow("landscape photo") << QSize(4000, 3000) << kRoom << 379.0 / 4000 << 379.0 / 4000;
    QTest::newRow("portrait photo") << QSize(3000, 4000) << kRoom << 384.0 / 4000 << 384.0 / 4000;
    QTest::newRow("largest canvas")
        << QSize(32627, 32627) << kRoom << 379.0 / 32627 << 379.0 / 32627;
    // A 0 x 0 canvas gets 1 for both scales instead of a division by zero.
    QTest::newRow("0 x 0 canvas") << QSize(0, 0) << kRoom << 1.0 << 1.0;
    // PictureRoom gives 1259 x 944 here: 944 / 3000 ≈ 0.3147 just beats 1259 / 4000 ≈ 0.3148, so
    // the height decides.
    QTest::newRow("a maximised field") << QSize(4000, 3000) << PictureRoom(QSize(1272, 960))
                                       << (960 - 16) / 3000.0 << (960 - 16) / 3000.0;
}

void ViewScaleTest::openingAndFit()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, room);
    QFETCH(double, opening);
    QFETCH(double, fit);
    // In each row the opening scale is the fit scale capped at 1.
    QCOMPARE(OpeningScale(canvas, room), opening);
    QCOMPARE(FitScale(canvas, room), fit);
    // All of a fitted canvas is in the room.
    const QRect fitted = ScaledCanvas(QRect(QPoint(5, 16), canvas), FitScale(canvas, room));
    QVERIFY(fitted.width() <= room.width());
    QVERIFY(fitted.height() <= room.height());
}

void ViewScaleTest::pointsMapBothWays()
{
    QCOMPARE(PictureRoom(QSize(392, 400)), kRoom);
    const QRect canvas(5, 16, 4000, 3000);
    const double scale = 0.1;
    // The canvas's corner stays; the rest scales about it.
    QCOMPARE(ToScaled(QPointF(5, 16), canvas, scale), QPointF(5, 16));
    // 4000 and 3000 from the corner shrink to 400 and 300 at 0.1, which lands on (405, 316).
    QCOMPARE(ToScaled(QPointF(4005, 3016), canvas, scale), QPointF(405, 316));
    QCOMPARE(ScaledCanvas(canvas, scale), QRect(5, 16, 400, 300));
    // Mapping to the view and back returns the same point, even for points outside the canvas.
    for (const QPointF p : {QPointF(0, 0), QPointF(1234.5, 77), QPointF(-40, 9000)})
        QCOMPARE(FromScaled(ToScaled(p, canvas, scale), canvas, scale), p);
    // Shown as a whole percent: 9.475 % as "9%", and 1.5625 as "156%".
    QCOMPARE(ViewScaleText(379.0 / 4000), QStringLiteral("9%"));
    QCOMPARE(ViewScaleText(1.25 * 1.25), QStringLiteral("156%"));
}

void ViewScaleTest::zoomStaysWithinLimits()
{
    QCOMPARE(ZoomedViewScale(1, kViewZoomStep), 1.25);
    // Zooming in and then out by one step comes back to 0.4.
    QCOMPARE(ZoomedViewScale(ZoomedViewScale(0.4, kViewZoomStep), 1 / kViewZoomStep), 0.4);
    // At either limit a further step leaves the scale where it is.
    QCOMPARE(ZoomedViewScale(kMaxViewScale, kViewZoomStep), kMaxViewScale);
    QCOMPARE(ZoomedViewScale(kMinViewScale, 1 / kViewZoomStep), kMinViewScale);
}

void ViewScaleTest::reducedSize_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSizeF>("shown");
    QTest::addColumn<QSize>("reduced");
    // The size halves from 4000 x 3000 while both sides stay at least the shown size: 2000, 1000,
    // then 500 x 375; 250 x 187.5 would fall short of 379 x 284.25.
    QTest::newRow("fitted photo") << QSize(4000, 3000) << QSizeF(379, 284.25) << QSize(500, 375);
    // 2001 is more than half of 4000, so no halving is possible and the full size is kept.
    QTest::newRow("just over half") << QSize(4000, 3000) << QSizeF(2001, 1500) << QSize(4000, 3000);
    QTest::newRow("half") << QSize(4000, 3000) << QSizeF(2000, 1500) << QSize(2000, 1500);
    // Halving to 2000 x 50 still covers 100 x 30, but 1000 x 25 falls short in height, so the
    // narrow side stops it.
    QTest::newRow("the narrow side decides")
        << QSize(4000, 100) << QSizeF(100, 30) << QSize(2000, 50);
    // A 1 x 1 frame is never reduced below one pixel.
    QTest::newRow("a pixel") << QSize(1, 1) << QSizeF(0.01, 0.01) << QSize(1, 1);
}

void ViewScaleTest::reducedSize()
{
    QFETCH(QSize, frame);
    QFETCH(QSizeF, shown);
    QFETCH(QSize, reduced);
    QCOMPARE(ReducedSize(frame, shown), reduced);
}

void ViewScaleTest::unitsFollowTheOpening()
{
    const CaptionUnits fits = CaptionUnits::ForOpeningScale(1);
    // An opening scale of 1 gives the default units, in which a unit is a pixel.
    QCOMPARE(fits, CaptionUnits());
    QCOMPARE(fits.toPixels(40), 40);
    QCOMPARE(fits.dpi(96), 96);

    // A 4000 px wide photo in 379 px: one unit is 10.55 pixels of the photo.
    const CaptionUnits photo = CaptionUnits::ForOpeningScale(379.0 / 4000);
    QCOMPARE(photo.toPixels(379), 4000);
    QCOMPARE(photo.toPixels(500), 5277);
    QCOMPARE(photo.toUnits(4000), 379);
    QCOMPARE(photo.dpi(96), 1013);
    // 2^40 units must come out larger than 2^40 pixels, not wrapped to a smaller value.
    QCOMPARE(photo.toPixels(1LL << 40) > (1LL << 40), true); // no overflow before the clamp
}

void ViewScaleTest::captionsKeepTheirSizeInUnits()
{
    CaptionValue caption;
    caption.box = QRect(32, 216, 168, 24);
    caption.font.height = -19;
    const QPoint corner(5, 16);
    const CaptionUnits one;
    const CaptionUnits photo = CaptionUnits::ForOpeningScale(0.1);
    // From pixels into units at 0.1, the box scales about the corner: its offset (27, 200) becomes
    // (270, 2000), its size 1680 x 240, and the font height -190.
    const CaptionValue big = CaptionInUnits(caption, one, photo, corner);
    QCOMPARE(big.box, QRect(5 + 270, 16 + 2000, 1680, 240));
    QCOMPARE(big.font.height, -190);
    QCOMPARE(big.font.width, 0); // the face's own width stays the face's own
    // Converting back gives the original exactly, and converting between equal units changes
    // nothing.
    QCOMPARE(CaptionInUnits(big, photo, one, corner), caption);
    QCOMPARE(CaptionInUnits(caption, one, one, corner), caption);

    // A tiny font shrinks to one pixel, never to the default 0.
    caption.font.height = -3;
    // -3 × 0.1 is -0.3, which would round to 0, the default; it is kept at -1 instead.
    QCOMPARE(CaptionInUnits(caption, photo, one, corner).font.height, -1);
}

QTEST_GUILESS_MAIN(ViewScaleTest)
#include "tst_view_scale.moc"
