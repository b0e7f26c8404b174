// Emoji in the caption: which stretches of text take the colour face, that the caption paints
// them in colour whatever its own face, and how the outline and the shadow treat them.
#include "PaintedCaption.h"
#include "StoredFont.h"
#include "caption/CaptionLabel.h"
#include "caption/font/LogFont.h"
#include "caption/look/CaptionEffects.h"
#include "caption/look/ColourEmoji.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

using namespace mimora;

namespace {

// Pixels of clear colour: far from every grey, as no text colour used here is.
int Colourful(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)).hsvSaturation() > 128 ? 1 : 0;
    return count;
}

int CountOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

// The smallest rectangle holding every pixel that differs from backdrop.
QRect Painted(const QImage &image, QRgb backdrop)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != backdrop)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each character of text with the family of the glyph run that draws it.
QList<std::pair<QString, QRawFont>> FacesOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.setFormats(ColourEmojiFormats(text));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    QList<std::pair<QString, QRawFont>> faces;
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
            faces.append({raw.familyName(), raw});
    }
    return faces;
}

} // namespace

Q_DECLARE_METATYPE(mimora::LogFont)
Q_DECLARE_METATYPE(mimora::CaptionEffects)

class CaptionEmojiTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emojiRuns_data();
    void emojiRuns();
    void emojiTakeTheColourFaceAndTextKeepsItsOwn_data();
    void emojiTakeTheColourFaceAndTextKeepsItsOwn();
    void emojiArePaintedInTheirOwnColours_data();
    void emojiArePaintedInTheirOwnColours();
    void outlineLeavesEmojiAsTheyAre();
    void shadowFallsUnderEmoji();
};

void CaptionEmojiTest::initTestCase()
{
    InstallFaceSubstitutions();
    if (!QFontInfo(QFont(ColourEmojiFamily())).exactMatch())
        QFAIL("the colour emoji face is not installed (fonts-noto-color-emoji)");
}

void CaptionEmojiTest::emojiRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("runs"); // start, length, start, length, ...

    const auto row = [](const char *tag, const char *text, QList<int> runs) {
        QTest::newRow(tag) << QString::fromUtf8(text) << runs;
    };
    row("text, digits, '#', '*'", "A1#*中 ", {});
    row("emoji", "😀", {0, 2});
    row("unicode 14", "🫠", {0, 2});
    row("amid text", "a😀b😂c", {1, 2, 4, 2});
    row("adjacent ones are one run", "😀👍", {0, 4});
    row("keycap, digit after it", "1\uFE0F\u20E32", {0, 3});
    row("keycap without its selector", "#\u20E3", {0, 2});
    row("text by default", "\u2764\u263A", {});
    row("asked for as emoji", "\u2764\uFE0F", {0, 2});
    row("asked for as text", "😀\uFE0E", {});
    row("skin tone", "👍🏽", {0, 4});
    row("skin tone on a text default", "\u261D🏽", {0, 3});
    row("joined family", "👨‍👩‍👧", {0, 8});
    row("flag", "🇨🇳", {0, 4});
    row("joined flag", "🏳️‍🌈", {0, 6});
}

void CaptionEmojiTest::emojiRuns()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, runs);
    QList<int> found;
    for (const TextRun &run : ColourEmojiRuns(text))
        found << run.start << run.length;
    QCOMPARE(found, runs);
}

void CaptionEmojiTest::emojiTakeTheColourFaceAndTextKeepsItsOwn_data()
{
    QTest::addColumn<LogFont>("font");
    QTest::newRow("designed face") << CaptionDesignedLogFont();
    // DejaVu Sans holds monochrome 😀 and 😂 of its own, and falling back finds it first.
    QTest::newRow("a face with emoji of its own") << StoredFont("DejaVu Sans", -32, 0);
}

void CaptionEmojiTest::emojiTakeTheColourFaceAndTextKeepsItsOwn()
{
    QFETCH(LogFont, font);
    const QFont screen = ScreenFont(font);
    const QString own = QFontInfo(screen).family();
    const auto faces = FacesOf(QStringLiteral("12#*😀Ab😂👍🫠"), screen);
    QCOMPARE(faces.size(), 10);
    for (int i : {0, 1, 2, 3, 5, 6})
        QCOMPARE(faces[i].first.toCaseFolded(), own.toCaseFolded());
    for (int i : {4, 7, 8, 9}) {
        QCOMPARE(faces[i].first.toCaseFolded(), ColourEmojiFamily().toCaseFolded());
        QVERIFY(IsColourFace(faces[i].second));
    }
    QVERIFY(!IsColourFace(faces[0].second));
}

void CaptionEmojiTest::emojiArePaintedInTheirOwnColours_data()
{
    QTest::addColumn<LogFont>("font");
    QTest::addColumn<CaptionEffects>("effects");
    const CaptionEffects both{true, true, std::nullopt};
    QTest::newRow("designed face") << StoredFont("微软雅黑", -48, 700) << CaptionEffects{};
    QTest::newRow("designed face, effects") << StoredFont("微软雅黑", -48, 700) << both;
    QTest::newRow("DejaVu Sans") << StoredFont("DejaVu Sans", -48, 0) << CaptionEffects{};
    QTest::newRow("DejaVu Sans, effects") << StoredFont("DejaVu Sans", -48, 0) << both;
}

void CaptionEmojiTest::emojiArePaintedInTheirOwnColours()
{
    QFETCH(LogFont, font);
    QFETCH(CaptionEffects, effects);
    // Grey text on grey: whatever colour shows comes from the emoji themselves.
    for (const char *emoji : {"😀", "😂", "🫠"}) {
        CaptionLabel caption;
        SetUpCaption(caption, QString::fromUtf8(emoji), font, 0x606060, QSize(80, 70));
        caption.setEffects(effects);
        const QImage painted = PaintedOver(caption, QColor(200, 200, 200));
        QVERIFY2(Colourful(painted) > 400, emoji);
    }
}

void CaptionEmojiTest::outlineLeavesEmojiAsTheyAre()
{
    // Black text: its outline would be white. An emoji alone gets none, not even a frame.
    CaptionLabel caption;
    SetUpCaption(caption, QStringLiteral("😀😂"), StoredFont("微软雅黑", -48, 700), 0x000000,
                 QSize(140, 70));
    const QImage plain = PaintedOver(caption, Qt::gray);
    caption.setEffects({true, false, std::nullopt});
    QCOMPARE(PaintedOver(caption, Qt::gray), plain);

    // Beside them, text is outlined as ever.
    caption.setEffects({});
    caption.setText(QStringLiteral("😀I"));
    const int whiteBefore = CountOf(PaintedOver(caption, Qt::gray), qRgb(255, 255, 255));
    caption.setEffects({true, false, std::nullopt});
    QVERIFY(CountOf(PaintedOver(caption, Qt::gray), qRgb(255, 255, 255)) > whiteBefore + 40);
}

void CaptionEmojiTest::shadowFallsUnderEmoji()
{
    CaptionLabel caption;
    SetUpCaption(caption, QStringLiteral("😀"), StoredFont("微软雅黑", -64, 700), 0x0000FF,
                 QSize(120, 100));
    const QImage plain = PaintedOver(caption, Qt::white);
    const QRect emoji = Painted(plain, qRgb(255, 255, 255));
    QVERIFY(emoji.width() > 40 && emoji.right() + 10 < 120 && emoji.bottom() + 10 < 100);

    caption.setEffects({false, true, std::nullopt});
    const QImage shadowed = PaintedOver(caption, Qt::white);
    // A grey shadow right of and below the picture, none above or to its left...
    const int offset = ShadowOffset(64);
    const QRgb right = shadowed.pixel(emoji.right() + offset, emoji.center().y());
    const QRgb below = shadowed.pixel(emoji.center().x(), emoji.bottom() + offset);
    QVERIFY2(qGray(right) < 230 && qGray(below) < 230, "no shadow beside the emoji");
    QCOMPARE(QColor(right).hsvSaturation(), 0);
    QCOMPARE(shadowed.pixel(emoji.left() - 2, emoji.center().y()), qRgb(255, 255, 255));
    QCOMPARE(shadowed.pixel(emoji.center().x(), emoji.top() - 2), qRgb(255, 255, 255));
    // ...and the picture itself drawn over it, not tinted with the text's red.
    QVERIFY(Colourful(shadowed) >= Colourful(plain) * 9 / 10);
    const QRgb middle = plain.pixel(emoji.center());
    QCOMPARE(shadowed.pixel(emoji.center()), middle);
    QVERIFY(qRed(middle) < 250 || qGreen(middle) > 5);
}

QTEST_MAIN(CaptionEmojiTest)
#include "tst_caption_emoji.moc"
