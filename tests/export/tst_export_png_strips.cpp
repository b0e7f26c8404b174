// The quick PNG made strip by strip: the whole picture when every strip comes, nothing at all
// (never a cut-short file) when one does not.
#include "PatternStripSource.h"
#include "export/still/EncodePng.h"
#include "export/still/StripRows.h"

#include <QtTest>

using namespace mimora;

namespace {

// The pattern, with one strip spoilt: null, or narrower than the picture.
class SpoiltStripSource : public PatternStripSource
{
public:
    SpoiltStripSource(QSize size, int spoiltTop, bool null)
        : PatternStripSource(size), m_spoiltTop(spoiltTop), m_null(null)
    {}

    QImage renderStrip(int top, int rows) override
    {
        QImage strip = PatternStripSource::renderStrip(top, rows);
        if (top != m_spoiltTop)
            return strip;
        return m_null ? QImage() : strip.copy(0, 0, strip.width() - 1, rows);
    }

private:
    int m_spoiltTop;
    bool m_null;
};

} // namespace

class PngStripsTest : public QObject
{
    Q_OBJECT
private slots:
    void wholePictureInStrips();
    void spoiltStripGivesNothing_data();
    void spoiltStripGivesNothing();
};

void PngStripsTest::wholePictureInStrips()
{
    const int width = 3001;
    const int stripRows = StripRows(width);
    PatternStripSource source(QSize(width, 2 * stripRows + 3));
    const QImage png = QImage::fromData(EncodePngQuickly(source), "PNG");
    QCOMPARE(png.size(), source.size());
    for (int y = 0; y < png.height(); y += 7)
        for (int x = 0; x < width; x += 13)
            QCOMPARE(png.pixel(x, y), PatternStripSource::pixel(x, y));
    QCOMPARE(png.pixel(width - 1, png.height() - 1),
             PatternStripSource::pixel(width - 1, png.height() - 1));
    // One strip at a time, top to bottom, each asked for once.
    QCOMPARE(source.strips(),
             QList<QRect>({QRect(0, 0, width, stripRows), QRect(0, stripRows, width, stripRows),
                           QRect(0, 2 * stripRows, width, 3)}));
}

void PngStripsTest::spoiltStripGivesNothing_data()
{
    QTest::addColumn<int>("spoiltTop");
    QTest::addColumn<bool>("null");
    const int stripRows = StripRows(2000);
    QTest::newRow("first strip missing") << 0 << true;
    QTest::newRow("last strip missing") << 2 * stripRows << true;
    QTest::newRow("a strip too narrow") << stripRows << false;
}

void PngStripsTest::spoiltStripGivesNothing()
{
    QFETCH(int, spoiltTop);
    QFETCH(bool, null);
    const int stripRows = StripRows(2000);
    SpoiltStripSource source(QSize(2000, 2 * stripRows + 10), spoiltTop, null);
    QVERIFY(EncodePngQuickly(source).isEmpty());
    PatternStripSource empty(QSize(0, 100));
    QVERIFY(EncodePngQuickly(empty).isEmpty());
}

QTEST_GUILESS_MAIN(PngStripsTest)
#include "tst_export_png_strips.moc"
