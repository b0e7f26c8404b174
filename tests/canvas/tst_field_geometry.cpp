// The picture field's scroll limits, wheel steps, zoom anchoring and indicators.
#include "canvas/view/FieldGeometry.h"

#include <QtTest>

using namespace mimora;

namespace {

// The field starts 3 px down, so its far edges are x 392 and y 403. kHome fits inside them (5 +
// 379 < 392, 16 + 384 = 400 < 403), and kPhoto overruns them in both directions.
const QRect kField(0, 3, 392, 400);
const QRect kHome(5, 16, 379, 384);
// kPhotoEnd works out to (5 + 4000 + 5 − 392, 16 + 3000 + 3 − 403) = (3618, 2616).
const QRect kPhoto(5, 16, 4000, 3000);
// The photo's far edges with the field's margin beyond them, less the field's size.
const QPoint kPhotoEnd(5 + 4000 + 5 - 392, 16 + 3000 + 3 - 403);

} // namespace

class FieldGeometryTest : public QObject
{
    Q_OBJECT
private slots:
    void clampScroll_data();
    void clampScroll();
    void anchoredScroll_data();
    void anchoredScroll();
    void wheelStep();
    void indicators();
};

void FieldGeometryTest::clampScroll_data()
{
    QTest::addColumn<QRect>("canvas");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("laid-out box never scrolls") << kHome << QPoint(50, 50) << QPoint(0, 0);
    // An empty canvas has nothing to scroll, whatever offset is asked for.
    QTest::newRow("0 x 0 never scrolls") << QRect(5, 16, 0, 0) << QPoint(9, 9) << QPoint(0, 0);
    QTest::newRow("photo inside") << kPhoto << QPoint(100, 200) << QPoint(100, 200);
    QTest::newRow("photo past its end") << kPhoto << QPoint(99999, 99999) << kPhotoEnd;
    QTest::newRow("photo before its start") << kPhoto << QPoint(-40, -1) << QPoint(0, 0);
    // 5 + 1000 + 5 − 392 = 618 caps x. The 100 px height fits in the field, so y falls to 0.
    QTest::newRow("wide only") << QRect(5, 16, 1000, 100) << QPoint(700, 30) << QPoint(618, 0);
    // Offsets of 1 << 20 clamp to (32245, 32243). The sums stay far from int overflow.
    QTest::newRow("largest canvas") << QRect(5, 16, 32627, 32627) << QPoint(1 << 20, 1 << 20)
                                    << QPoint(5 + 32627 + 5 - 392, 16 + 32627 + 3 - 403);
}

void FieldGeometryTest::clampScroll()
{
    QFETCH(QRect, canvas);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, expected);
    QCOMPARE(ClampScroll(wanted, canvas, kField), expected);
}

void FieldGeometryTest::anchoredScroll_data()
{
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QRect>("before");
    QTest::addColumn<QRect>("after");
    QTest::addColumn<QPoint>("expected");
    // Model point (200, 203) lies 19.5 % and 18.7 % into the canvas; at 1100 px those
    // fractions are at 219.5 and 221.7.
    QTest::newRow("zoom in under the pointer")
        << QPoint(0, 0) << QPoint(200, 200) << QRect(5, 16, 1000, 1000) << QRect(5, 16, 1100, 1100)
        << QPoint(20, 19);
    // Model point (600, 503) is the anchor plus the scroll plus the field's top of 3. It lies
    // 29.75 % and 24.35 % into the canvas, which at 2200 px is (659.5, 551.7). Less the anchor and
    // the field top, that rounds to (560, 449).
    QTest::newRow("zoom in scrolled")
        << QPoint(500, 400) << QPoint(100, 100) << QRect(5, 16, 2000, 2000)
        << QRect(5, 16, 2200, 2200) << QPoint(560, 449);
    // Anchoring alone would give about (250, 251). The far-edge clamp of 5 + 450 + 5 − 392 = 68
    // and 16 + 450 + 3 − 403 = 66 wins.
    QTest::newRow("zoom out stops at the far edges")
        << QPoint(300, 300) << QPoint(200, 200) << QRect(5, 16, 500, 500) << QRect(5, 16, 450, 450)
        << QPoint(68, 66);
    // A 300 px canvas fits inside the field (5 + 300 + 5 < 392), so the scroll drops to the origin
    // whatever the anchor.
    QTest::newRow("zoom out into the field")
        << QPoint(100, 100) << QPoint(200, 200) << QRect(5, 16, 500, 500) << QRect(5, 16, 300, 300)
        << QPoint(0, 0);
    QTest::newRow("from nothing") << QPoint(0, 0) << QPoint(10, 10) << QRect(5, 16, 0, 0)
                                  << QRect(5, 16, 0, 0) << QPoint(0, 0);
}

void FieldGeometryTest::anchoredScroll()
{
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, anchor);
    QFETCH(QRect, before);
    QFETCH(QRect, after);
    QFETCH(QPoint, expected);
    QCOMPARE(AnchoredScroll(scroll, anchor, before, after, kField), expected);
}

void FieldGeometryTest::wheelStep()
{
    // Ten wheel steps must cover any extent, including 0 and the largest canvas. Only the 400 px
    // step is pinned to an exact value.
    for (int extent : {0, 392, 400, 1000, 32627})
        QVERIFY2(WheelStep(extent) * 10 >= extent, qPrintable(QString::number(extent)));
    QCOMPARE(WheelStep(400), 60);
}

void FieldGeometryTest::indicators()
{
    // A canvas that never scrolls gets a null rectangle for both thumbs.
    QVERIFY(ScrollIndicatorThumbs({0, 0}, kHome, kField).horizontal.isNull());
    QVERIFY(ScrollIndicatorThumbs({0, 0}, kHome, kField).vertical.isNull());

    // The start and end thumbs show the thumbs' full range of travel. Horizontal tracks sit 3 px
    // above the field's bottom and vertical ones 3 px inside its right edge.
    const ScrollThumbs start = ScrollIndicatorThumbs({0, 0}, kPhoto, kField);
    const ScrollThumbs end = ScrollIndicatorThumbs(kPhotoEnd, kPhoto, kField);
    // Inside the field's edges, from the start of their tracks to the end.
    for (const QRect &thumb : {start.horizontal, start.vertical, end.horizontal, end.vertical})
        QVERIFY(QRect(QPoint(0, 0), kField.size()).contains(thumb));
    QCOMPARE(start.horizontal.left(), 2);
    QCOMPARE(start.vertical.top(), 13);
    QCOMPARE(start.horizontal.bottom(), kField.height() - 3);
    QCOMPARE(start.vertical.right(), kField.width() - 3);
    QVERIFY(end.horizontal.left() > start.horizontal.left());
    // Each track stops 5 px short of the other track's thumb, so the two thumbs never overlap in
    // the corner.
    QCOMPARE(end.horizontal.right(), start.vertical.left() - 5);
    QCOMPARE(end.vertical.bottom(), start.horizontal.top() - 5);
    // The thumb is as long as the part shown: about a tenth of a 4000 px photo.
    QVERIFY(qAbs(start.horizontal.width() - 392 * 380 / 4010) <= 1);
}

QTEST_GUILESS_MAIN(FieldGeometryTest)
#include "tst_field_geometry.moc"
