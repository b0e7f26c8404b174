// Which caption goes into the white band, how it looks there, and how high its text is.
#include "caption/layout/BandCaption.h"
#include "caption/layout/ClassicLayout.h"

#include <QImage>
#include <QtTest>

using namespace mimora;

namespace {

// Every look field is set away from its band value, so the band's resets can be seen in the checks
// below.
CaptionValue Caption(const QString &text)
{
    CaptionValue caption;
    caption.text = text;
    caption.font.height = -24;
    caption.colour = 0x0000FF;
    caption.effects.outline = true;
    caption.effects.shadow = true;
    caption.allCaps = true;
    caption.autoSize = true;
    caption.box = QRect(10, 10, 100, 30);
    return caption;
}

} // namespace

class CaptionBandTest : public QObject
{
    Q_OBJECT
private slots:
    void theSelectedCaptionGoesIn();
    void theBandCaptionIsReused();
    void classicLayoutTakesItOut();
    void textHeightFollowsTheWrap();
};

void CaptionBandTest::theSelectedCaptionGoesIn()
{
    QList<CaptionValue> captions{Caption(QStringLiteral("a")), Caption(QStringLiteral("b"))};
    // A classic role is set, so the test can see it cleared when the caption goes into the band.
    captions[1].classicRole = ClassicRole::Bottom;
    const BandChoice choice = WithBandCaption(captions, 1, BandEdge::Bottom);
    QCOMPARE(choice.index, 1);
    QCOMPARE(choice.captions.at(0), captions.at(0));
    const CaptionValue &in = choice.captions.at(1);
    QCOMPARE(in.band, BandEdge::Bottom);
    QCOMPARE(in.classicRole, ClassicRole::None);
    QCOMPARE(in.text, QStringLiteral("b"));
    // In the band the caption is colour 0 and weight 700, with no effects, no all-caps and no auto
    // size, while its height of -24 stays.
    QCOMPARE(in.colour, 0u);
    QCOMPARE(in.font.weight, 700);
    QCOMPARE(in.font.height, -24); // the size the user chose stays
    QCOMPARE(in.effects, CaptionEffects{});
    QVERIFY(!in.allCaps && !in.autoSize);

    // Index 2 is past the end and the empty list has nothing to choose, so both give -1.
    QCOMPARE(WithBandCaption(captions, 2, BandEdge::Top).index, -1);
    QCOMPARE(WithBandCaption({}, 0, BandEdge::Top).index, -1);
}

void CaptionBandTest::theBandCaptionIsReused()
{
    QList<CaptionValue> captions{Caption(QStringLiteral("a")), Caption(QStringLiteral("b"))};
    const BandChoice first = WithBandCaption(captions, 0, BandEdge::Top);
    // Again, from another caption: the same one, kept; then to the other side.
    const BandChoice again = WithBandCaption(first.captions, 1, BandEdge::Top);
    QCOMPARE(again.index, 0);
    QCOMPARE(again.captions, first.captions);
    // The same caption moves to the bottom edge, and caption 1 is left as it was.
    const BandChoice below = WithBandCaption(first.captions, 1, BandEdge::Bottom);
    QCOMPARE(below.index, 0);
    QCOMPARE(below.captions.at(0).band, BandEdge::Bottom);
    QCOMPARE(below.captions.at(1), captions.at(1));
    QCOMPARE(BandCaptionIndex(below.captions), 0);
    QCOMPARE(BandCaptionIndex(captions), -1);
}

void CaptionBandTest::classicLayoutTakesItOut()
{
    const QList<CaptionValue> captions =
        WithBandCaption({Caption(QStringLiteral("a"))}, 0, BandEdge::Top).captions;
    // Classic layout on a list whose only caption is in the band gives two captions, neither of
    // them in the band.
    const QList<CaptionValue> classic = WithClassicLayout(captions, 0, QRect(5, 16, 200, 200));
    QCOMPARE(classic.size(), 2);
    // The new bottom caption is made like the top one, but neither is in the band.
    QCOMPARE(BandCaptionIndex(classic), -1);
}

void CaptionBandTest::textHeightFollowsTheWrap()
{
    QImage device(10, 10, QImage::Format_RGB32);
    CaptionValue caption = BandLook(Caption(QStringLiteral("熊猫头 熊猫头 熊猫头 熊猫头")));
    // At 2000 wide the text fits on one line; at 80 it must take at least three lines.
    const int oneLine = BandTextHeight(caption, 2000, &device);
    const int wrapped = BandTextHeight(caption, 80, &device);
    QVERIFY2(oneLine >= 24 && oneLine < 48, qPrintable(QString::number(oneLine)));
    QVERIFY2(wrapped >= 3 * oneLine,
             qPrintable(QStringLiteral("%1, %2").arg(oneLine).arg(wrapped)));
    // A newline forces a second line even at the wide width.
    caption.text += QStringLiteral("\n下");
    QVERIFY(BandTextHeight(caption, 2000, &device) >= 2 * oneLine);
    // Doubling the font to -48 on the two lines gives at least four single -24 lines.
    caption.font.height = -48;
    QVERIFY(BandTextHeight(caption, 2000, &device) >= 4 * oneLine);
    caption.text.clear();
    // Empty text needs no height at all.
    QCOMPARE(BandTextHeight(caption, 2000, &device), 0);
}

QTEST_MAIN(CaptionBandTest)
#include "tst_caption_band.moc"
