// Fonts as values for other threads: a font made from a description asks for what the window's
// font asks for, and lays text out alike on a thread of its own.
#include "StoredFont.h"
#include "caption/font/FontDescription.h"
#include "caption/font/LogFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QtTest>

#include <thread>

using namespace mimora;

class FontDescriptionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallFaceSubstitutions(); }
    void madeAsDescribed_data();
    void madeAsDescribed();
};

void FontDescriptionTest::madeAsDescribed_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("the caption's designed font") << ScreenFont(CaptionDesignedLogFont());
    LogFont lined = StoredFont("宋体", -30, 400);
    lined.italic = lined.underline = lined.strikeOut = 1;
    QTest::newRow("italic, underlined, struck out") << ScreenFont(lined);
    LogFont narrow = StoredFont("Noto Sans CJK SC", -24, 700);
    narrow.width = 5;
    QTest::newRow("stretched to a width") << ScreenFont(narrow);
    QTest::newRow("a cell height") << ScreenFont(StoredFont("DejaVu Sans", 40, 0));
    QFont points(QStringLiteral("DejaVu Serif"));
    points.setPointSizeF(13.5);
    QTest::newRow("in points") << points;
}

void FontDescriptionTest::madeAsDescribed()
{
    QFETCH(QFont, font);
    const FontDescription description = DescribeFont(font);
    const QFont made = MakeFont(description);
    QCOMPARE(made, font);
    QCOMPARE(QFontInfo(made).family(), QFontInfo(font).family());

    // On a thread of its own, from the description alone, the same text takes the same room.
    const QString text = QStringLiteral("配字 Mimora Wg");
    const qreal here = QFontMetricsF(font).horizontalAdvance(text);
    qreal there = -1;
    std::thread([&] {
        there = QFontMetricsF(MakeFont(description)).horizontalAdvance(text);
    }).join();
    QCOMPARE(there, here);
}

QTEST_MAIN(FontDescriptionTest)
#include "tst_caption_font_description.moc"
