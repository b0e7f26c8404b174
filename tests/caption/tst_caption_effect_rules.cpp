// The effect rules: outline width, shadow offset, and the outline colour by luminance.
#include "caption/look/CaptionEffects.h"

#include <QtTest>

using namespace mimora;

// Checks the pure size and colour rules behind the caption's outline and shadow; no caption is
// painted here.
class CaptionEffectRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void sizesGrowWithTheFont_data();
    void sizesGrowWithTheFont();
    void outlineContrastsWithTheText_data();
    void outlineContrastsWithTheText();
    void aPickedOutlineColourStays();
};

// Expected values match an outline of about a twelfth and a shadow offset of about a sixteenth of
// the pixel size, rounded, and never below 1: 18/12 = 1.5 gives 2, 127/12 = 10.6 gives 11, 127/16
// = 7.9 gives 8, and a size of 0 still gives 1.
void CaptionEffectRulesTest::sizesGrowWithTheFont_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("outline");
    QTest::addColumn<int>("shadow");

    QTest::newRow("no size") << 0 << 1 << 1;
    QTest::newRow("tiny") << 3 << 1 << 1;
    QTest::newRow("designed 16") << 16 << 1 << 1;
    QTest::newRow("18, an outline of 1.5 rounds up") << 18 << 2 << 1;
    QTest::newRow("24 reaches a shadow of 2") << 24 << 2 << 2;
    QTest::newRow("48, a meme caption") << 48 << 4 << 3;
    QTest::newRow("largest size, 95 points at 96 dpi") << 127 << 11 << 8;
}

void CaptionEffectRulesTest::sizesGrowWithTheFont()
{
    QFETCH(int, pixelSize);
    QFETCH(int, outline);
    QFETCH(int, shadow);
    QCOMPARE(OutlineWidth(pixelSize), outline);
    QCOMPARE(ShadowOffset(pixelSize), shadow);
    // The blur radius has no exact expectation, only a floor of 1 for every size, zero included.
    QVERIFY(ShadowBlurRadius(pixelSize) >= 1);
}

// Colours are written with red in the low byte, so 0x0000FF is red and 0xFF0000 blue; light text
// expects a black outline and dark text a white one.
void CaptionEffectRulesTest::outlineContrastsWithTheText_data()
{
    QTest::addColumn<quint32>("text");
    QTest::addColumn<quint32>("outline");

    QTest::newRow("black") << quint32(0x000000) << quint32(0xFFFFFF);
    QTest::newRow("white") << quint32(0xFFFFFF) << quint32(0x000000);
    QTest::newRow("red 0x0000FF is light enough") << quint32(0x0000FF) << quint32(0x000000);
    QTest::newRow("blue 0xFF0000 is dark") << quint32(0xFF0000) << quint32(0xFFFFFF);
    QTest::newRow("green") << quint32(0x00FF00) << quint32(0x000000);
    QTest::newRow("navy 藏青") << quint32(0x800000) << quint32(0xFFFFFF);
    QTest::newRow("yellow") << quint32(0x00FFFF) << quint32(0x000000);
    // Either side of the luminance where black and white contrast equally (about 0.179).
    QTest::newRow("grey 0x767676 just light") << quint32(0x767676) << quint32(0x000000);
    QTest::newRow("grey 0x757575 just dark") << quint32(0x757575) << quint32(0xFFFFFF);
    QTest::newRow("top byte ignored") << quint32(0xFF000000) << quint32(0xFFFFFF);
}

void CaptionEffectRulesTest::outlineContrastsWithTheText()
{
    QFETCH(quint32, text);
    QFETCH(quint32, outline);
    QCOMPARE(ContrastingOutline(text), outline);
    // With no picked colour, OutlineColour must give the same answer as ContrastingOutline.
    QCOMPARE(OutlineColour(CaptionEffects{true, false, std::nullopt}, text), outline);
}

void CaptionEffectRulesTest::aPickedOutlineColourStays()
{
    // A picked colour wins over the contrast rule for any text colour.
    const CaptionEffects picked{true, true, 0x0000FF};
    QCOMPARE(OutlineColour(picked, 0x000000), 0x0000FFu);
    QCOMPARE(OutlineColour(picked, 0xFFFFFF), 0x0000FFu);
    QCOMPARE(OutlineColour(picked, 0x0000FF), 0x0000FFu); // even when it hides the outline
}

QTEST_GUILESS_MAIN(CaptionEffectRulesTest)
#include "tst_caption_effect_rules.moc"
