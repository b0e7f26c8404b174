// Stored fonts on screen: the font-creation mapping to QFont and the CJK face fallbacks.
#include "StoredFont.h"
#include "caption/font/Gbk.h"
#include "caption/font/LogFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QtTest>

using namespace mimora;

Q_DECLARE_METATYPE(mimora::LogFont)

class ScreenFontTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every test function below, so each ScreenFont call sees the face
    // substitutions it installs.
    void initTestCase() { InstallFaceSubstitutions(); }
    void mapping();
    void heights();
    void widthStretches();
    void cjkFacesFallBack_data();
    void cjkFacesFallBack();
};

void ScreenFontTest::mapping()
{
    // A negative height asks for a character height in pixels; heights() checks that -16 becomes a
    // pixel size of 16.
    LogFont stored = StoredFont("Noto Sans CJK SC", -16, 0);
    QFont font = ScreenFont(stored);
    QCOMPARE(font.family(), QStringLiteral("Noto Sans CJK SC"));
    // A stored weight of 0 means the face's normal weight and maps to QFont::Normal.
    QCOMPARE(font.weight(), QFont::Normal); // 0 is normal
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());

    // A stored weight of 700 maps to QFont::Bold, and any nonzero italic, underline or strikeOut
    // flag turns that style on.
    stored.weight = 700;
    stored.italic = stored.underline = stored.strikeOut = 1;
    // Fields the font-creation rule ignores must not change the result.
    stored.charSet = 134;
    stored.quality = 1;
    stored.pitchAndFamily = 0x22;
    font = ScreenFont(stored);
    QCOMPARE(font.weight(), QFont::Bold);
    QVERIFY(font.italic() && font.underline() && font.strikeOut());

    // Weights between the named steps pass through unchanged, so 550 stays 550.
    stored.weight = 550;
    QCOMPARE(ScreenFont(stored).weight(), 550);
    // Weights above QFont's range are clamped to its maximum: 5000 becomes 1000.
    stored.weight = 5000;
    QCOMPARE(ScreenFont(stored).weight(), 1000);

    stored.faceName.clear(); // no face: the font system's default family
    QCOMPARE(ScreenFont(stored).family(), QGuiApplication::font().family());
}

void ScreenFontTest::heights()
{
    // The whole negative height becomes the pixel size: -16 gives 16.
    QCOMPARE(ScreenFont(StoredFont("Noto Sans CJK SC", -16, 0)).pixelSize(), 16);

    // 0: the default size, whatever unit the application font is in.
    const QFont app = QGuiApplication::font();
    const QFont zero = ScreenFont(StoredFont("Noto Sans CJK SC", 0, 0));
    // Both units are compared because the application font may be set in points, leaving pixelSize
    // at -1, or in pixels.
    QCOMPARE(zero.pixelSize(), app.pixelSize());
    QCOMPARE(zero.pointSizeF(), app.pointSizeF());

    // Positive: the cell (ascent + descent) is that high, so the characters are smaller.
    const QFont cell = ScreenFont(StoredFont("Noto Sans CJK SC", 40, 0));
    // A tolerance of 1.5 pixels allows for whole-pixel font sizes and rounded metrics.
    QVERIFY2(qAbs(QFontMetricsF(cell).height() - 40) <= 1.5,
             qPrintable(QString::number(QFontMetricsF(cell).height())));
    QVERIFY(cell.pixelSize() < 40);
}

void ScreenFontTest::widthStretches()
{
    LogFont stored = StoredFont("Noto Sans CJK SC", -20, 0);
    // With width 0 the face keeps its natural width; asking for twice that average must stretch
    // the characters to within 15 % of the requested width.
    const qreal natural = QFontMetricsF(ScreenFont(stored)).averageCharWidth();
    stored.width = qRound(natural * 2);
    const qreal stretched = QFontMetricsF(ScreenFont(stored)).averageCharWidth();
    QVERIFY2(qAbs(stretched - stored.width) <= stored.width * 0.15,
             qPrintable(QStringLiteral("%1 for %2").arg(stretched).arg(stored.width)));
}

void ScreenFontTest::cjkFacesFallBack_data()
{
    QTest::addColumn<LogFont>("stored");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    // Each row takes a stored font the application uses and gives the expected family prefix and
    // whether it must come out bold.
    QTest::newRow("caption 微软雅黑") << CaptionDesignedLogFont() << "Noto Sans CJK" << true;
    QTest::newRow("zoom buttons 宋体") << ZoomButtonLogFont() << "Noto Serif CJK" << false;
    QTest::newRow("default 宋体") << DefaultGuiLogFont() << "Noto Serif CJK" << false;
}

void ScreenFontTest::cjkFacesFallBack()
{
    QFETCH(LogFont, stored);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    const QFont font = ScreenFont(stored);
    const QFontInfo info(font);
    // A prefix is compared because the installed families carry a region suffix, as in the "Noto
    // Sans CJK SC" used by mapping().
    QVERIFY2(info.family().startsWith(family), qPrintable(info.family()));
    QCOMPARE(info.bold(), bold);

    // Real glyphs, not the empty boxes of a face without Chinese.
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    QVERIFY2(raw.familyName().startsWith(family, Qt::CaseInsensitive),
             qPrintable(raw.familyName()));
    const QString text = QStringLiteral("这里显示文字,可拖动放大缩小宋体");
    for (const QChar c : text)
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
    // Glyph index 0 is a font's .notdef glyph, drawn as an empty box, so every character must map
    // to a nonzero index.
    for (const quint32 glyph : raw.glyphIndexesForString(text))
        QVERIFY(glyph != 0);
}

QTEST_MAIN(ScreenFontTest)
#include "tst_caption_screen_font.moc"
