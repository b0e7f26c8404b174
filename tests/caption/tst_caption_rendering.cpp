// How the caption paints: the plain look against pictures stored from the plain caption,
// and the outline and the shadow over pictures where plain text would vanish.
#include "PaintedCaption.h"
#include "StoredFont.h"
#include "caption/CaptionLabel.h"
#include "caption/font/FontDescription.h"
#include "caption/font/LogFont.h"
#include "caption/layout/CaptionLayout.h"
#include "caption/look/CaptionEffects.h"
#include "caption/look/CaptionPicture.h"

#include <QDir>
#include <QPainter>
#include <QtTest>

using namespace mimora;

namespace {

// A busy, colourful background: text over it shows every antialiased edge.
QImage Backdrop(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(30, 90, 200));
    g.setColorAt(1, QColor(240, 200, 40));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 40; ++i)
        p.fillRect((i * 37) % size.width(), (i * 23) % size.height(), 17, 11,
                   QColor::fromHsv(i * 29 % 360, 200, 220));
    return image;
}

// The caption painted over the backdrop, as the canvas capture paints it: no background
// of its own, only what its paint event draws.
QImage PaintedOver(CaptionLabel &caption)
{
    QImage image = Backdrop(caption.size());
    QPainter painter(&image);
    caption.render(&painter, QPoint(), QRegion(caption.rect()), QWidget::DrawChildren);
    return image;
}

int Grey(QRgb pixel)
{
    return qGray(pixel);
}

// The lengths of the runs of pixels on row y whose grey level passes test, left to right.
template <typename Test> QList<int> Runs(const QImage &image, int y, Test test)
{
    QList<int> runs;
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (test(Grey(image.pixel(x, y)))) {
            ++length;
        } else if (length > 0) {
            runs.append(length);
            length = 0;
        }
    }
    if (length > 0)
        runs.append(length);
    return runs;
}

QString FixturePath(const QString &name)
{
    return QFINDTESTDATA(QStringLiteral("plain/") + name + QStringLiteral(".png"));
}

} // namespace

Q_DECLARE_METATYPE(mimora::LogFont)

class CaptionRenderingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallFaceSubstitutions(); }
    void plainLookIsUnchanged_data();
    void plainLookIsUnchanged();
    void outlineMakesBlackOnBlackReadable();
    void outlineIsAStrokeWithRoundCorners();
    void outlineColourFollowsTheTextUntilPicked();
    void shadowFallsSoftlyDownAndRight();
    void effectsShowWhenTheViewShowsTheCaptionSmaller_data();
    void effectsShowWhenTheViewShowsTheCaptionSmaller();
};

void CaptionRenderingTest::plainLookIsUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<LogFont>("font");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<QSize>("box");

    QTest::newRow("designed") << QStringLiteral("这里显示文字,可拖动") << CaptionDesignedLogFont()
                              << quint32(0) << QSize(168, 24);
    QTest::newRow("wrapped-and-cut-at-the-bottom")
        << QStringLiteral("第一行很长很长的文字\n第二行\n\n第四行 Wg\n第五行")
        << StoredFont("微软雅黑", -40, 700) << quint32(0xFFFFFF) << QSize(200, 150);
    QTest::newRow("wide-word-cut-at-both-sides")
        << QStringLiteral("Supercalifragilistic words") << StoredFont("微软雅黑", -30, 0)
        << quint32(0x0000FF) << QSize(120, 80);
    QTest::newRow("default-height-serif")
        << QStringLiteral("宋体 default 默认") << StoredFont("宋体", 0, 0) << quint32(0x808000)
        << QSize(90, 60);
}

// The pictures in plain/ were painted by the caption before it had any effect; with the
// effects off it must still paint exactly those pixels. To paint them again, run this
// test with MIMORA_WRITE_PLAIN_CAPTIONS set to a folder.
void CaptionRenderingTest::plainLookIsUnchanged()
{
    QFETCH(QString, text);
    QFETCH(LogFont, font);
    QFETCH(quint32, colour);
    QFETCH(QSize, box);

    CaptionLabel caption;
    SetUpCaption(caption, text, font, colour, box);
    const QImage painted = PaintedOver(caption);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    if (const QByteArray folder = qgetenv("MIMORA_WRITE_PLAIN_CAPTIONS"); !folder.isEmpty()) {
        QVERIFY(painted.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png")));
        QSKIP("written, not compared");
    }
    const QImage stored(FixturePath(name));
    QVERIFY2(!stored.isNull(), qPrintable(name));
    QCOMPARE(painted, stored.convertToFormat(painted.format()));

    // Effects switched on and off again leave nothing behind.
    caption.setEffects({true, true, 0x00FF00});
    QVERIFY(PaintedOver(caption) != painted);
    caption.setEffects({});
    QCOMPARE(PaintedOver(caption), painted);

    // The layout that outlines are made from puts every glyph where drawText puts it.
    QImage laidOut = Backdrop(box);
    QPainter painter(&laidOut);
    painter.setPen(QColor::fromRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    CaptionLayout(text, ScreenFont(font), box.width(), &caption).draw(painter);
    painter.end();
    QCOMPARE(laidOut, painted);
}

void CaptionRenderingTest::outlineMakesBlackOnBlackReadable()
{
    CaptionLabel caption;
    SetUpCaption(caption, QStringLiteral("I I"), StoredFont("微软雅黑", -48, 700), 0x000000,
                 QSize(160, 70));
    const auto light = [](int grey) { return grey > 128; };
    const int row = 35; // through the middle of the strokes of both letters

    QVERIFY(Runs(PaintedOver(caption, Qt::black), row, light).isEmpty()); // plain: invisible

    caption.setEffects({true, false, std::nullopt});
    const QImage outlined = PaintedOver(caption, Qt::black);
    // Each vertical stroke is framed by white on both sides, about a twelfth of 48 px
    // wide: a stroke around the glyph, not a copy shifted by a pixel.
    const QList<int> runs = Runs(outlined, row, light);
    QCOMPARE(runs.size(), 4);
    for (int length : runs)
        QVERIFY2(length >= 3 && length <= 5, qPrintable(QString::number(length)));
    // The glyphs themselves stay black inside their frames.
    const QList<int> dark = Runs(outlined, row, [](int grey) { return grey < 40; });
    QCOMPARE(dark.size(), 5); // backdrop, I, backdrop between, I, backdrop
}

void CaptionRenderingTest::outlineIsAStrokeWithRoundCorners()
{
    CaptionLabel caption;
    SetUpCaption(caption, QStringLiteral("■"), StoredFont("微软雅黑", -96, 700), 0xFFFFFF,
                 QSize(120, 130));
    const int width = OutlineWidth(96);
    const QImage plain = PaintedOver(caption, Qt::black);
    QRect square;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != qRgb(0, 0, 0))
                square |= QRect(x, y, 1, 1);
    QVERIFY(square.width() > 40 && square.right() + width + 2 < 120);

    caption.setColour(0x000000);
    caption.setEffects({true, false, std::nullopt});
    const QImage outlined = PaintedOver(caption, Qt::black);
    const int middle = square.center().y();
    // Beside each edge the outline reaches its full width...
    QCOMPARE(outlined.pixel(square.right() + width - 2, middle), qRgb(255, 255, 255));
    QCOMPARE(outlined.pixel(square.left() - width + 2, middle), qRgb(255, 255, 255));
    QCOMPARE(Grey(outlined.pixel(square.right() + width + 2, middle)), 0);
    // ...and rounds off at the corners: copies of the square shifted in eight directions
    // would fill the corner's diagonal as far as the sides.
    const int d = width * 3 / 4 + 1; // sqrt(2) × d lies beyond the outline's reach
    QVERIFY(Grey(outlined.pixel(square.right() + d, square.bottom() + d)) < 64);
    QVERIFY(Grey(outlined.pixel(square.left() - d, square.top() - d)) < 64);
    QCOMPARE(outlined.pixel(square.right() + d, middle), qRgb(255, 255, 255));
}

void CaptionRenderingTest::outlineColourFollowsTheTextUntilPicked()
{
    CaptionLabel caption;
    SetUpCaption(caption, QStringLiteral("I"), StoredFont("微软雅黑", -48, 700), 0x000000,
                 QSize(60, 70));
    caption.setEffects({true, false, std::nullopt});
    // The outline's colour: the pixel just inside its outer edge, left of the glyph.
    const auto outlineAt = [&caption] {
        const QImage image = PaintedOver(caption, QColor(128, 128, 128));
        int x = 0;
        while (x < image.width() && image.pixel(x, 35) == qRgb(128, 128, 128))
            ++x;
        return QColor(image.pixel(x + 1, 35));
    };
    QCOMPARE(outlineAt(), QColor(Qt::white));
    caption.setColour(0xFFFFFF);
    QCOMPARE(outlineAt(), QColor(Qt::black));
    caption.setColour(0x00FFFF); // yellow
    QCOMPARE(outlineAt(), QColor(Qt::black));

    CaptionEffects picked = caption.effects();
    picked.outlineColour = 0x0000FF;
    caption.setEffects(picked);
    QCOMPARE(outlineAt(), QColor(Qt::red));
    caption.setColour(0x000000);
    QCOMPARE(outlineAt(), QColor(Qt::red));
}

void CaptionRenderingTest::shadowFallsSoftlyDownAndRight()
{
    CaptionLabel caption;
    SetUpCaption(caption, QStringLiteral("■"), StoredFont("微软雅黑", -96, 700), 0x000000,
                 QSize(120, 130));
    const int offset = ShadowOffset(96);
    const int reach = offset + 3 * ShadowBlurRadius(96); // the blur's three passes
    // The square's edges on the middle row and column, from the plain caption.
    const QImage plain = PaintedOver(caption, Qt::white);
    const auto span = [](auto at, int count) {
        int first = -1, last = -1;
        for (int i = 0; i < count; ++i)
            if (at(i) < 255) { // antialiased edges included
                first = first < 0 ? i : first;
                last = i;
            }
        return std::pair{first, last};
    };
    const int row = 65;
    const auto [left, right] = span([&](int x) { return Grey(plain.pixel(x, row)); }, 120);
    const int column = (left + right) / 2;
    const auto [top, bottom] = span([&](int y) { return Grey(plain.pixel(column, y)); }, 130);
    QVERIFY(left > reach && right + reach < 120 && top > reach && bottom + reach < 130);

    caption.setEffects({false, true, std::nullopt});
    const QImage shadowed = PaintedOver(caption, Qt::white);
    const auto along = [&](int x0, int y0, int dx, int dy) {
        QList<int> greys;
        for (int i = 1; i <= reach + 1; ++i)
            greys.append(Grey(shadowed.pixel(x0 + i * dx, y0 + i * dy)));
        return greys;
    };
    // Beside the square on the right and below: half-transparent black that fades out
    // smoothly; on the left and above almost nothing.
    for (const QList<int> &out : {along(right, row, 1, 0), along(column, bottom, 0, 1)}) {
        QVERIFY2(out.first() >= 127 && out.first() <= 150, qPrintable(QString::number(out[0])));
        QCOMPARE(out.last(), 255);
        for (qsizetype i = 1; i < out.size(); ++i)
            QVERIFY(out[i] >= out[i - 1]);
        QVERIFY(out[offset + 1] > out[0] && out[offset + 1] < 255); // soft, not a hard edge
    }
    for (const QList<int> &out : {along(left, row, -1, 0), along(column, top, 0, -1)})
        QVERIFY(*std::min_element(out.begin(), out.end()) >= 250);
}

void CaptionRenderingTest::effectsShowWhenTheViewShowsTheCaptionSmaller_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("half") << 0.5;
    QTest::newRow("a tenth, a fitted phone photo") << 0.1;
}

// A caption on a large photo is shown through a view that scales it down: its outlined and
// shadowed picture covers what its plain text covers at that scale, about scale² as much
// as at full size, never nothing and never the full size cut off.
void CaptionRenderingTest::effectsShowWhenTheViewShowsTheCaptionSmaller()
{
    QFETCH(qreal, scale);
    const auto inked = [](const CaptionPicture &picture, qreal s) {
        CaptionPicture shown = picture;
        QImage image(qCeil(3000 * s), qCeil(500 * s), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        QPainter painter(&image);
        painter.scale(s, s);
        shown.paint(painter);
        painter.end();
        qsizetype white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += qRed(image.pixel(x, y)) > 200;
        return double(white);
    };
    const CaptionPicture caption{{QStringLiteral("HELLO"),
                                  DescribeFont(ScreenFont(StoredFont("微软雅黑", -400, 700))),
                                  0xFFFFFF,
                                  {true, true, std::nullopt}},
                                 QSize(3000, 500),
                                 {},
                                 nullptr};
    const double full = inked(caption, 1);
    QVERIFY(full > 50000);
    const double ratio = inked(caption, scale) / (full * scale * scale);
    QVERIFY2(ratio > 0.7 && ratio < 1.4, qPrintable(QString::number(ratio)));
}

QTEST_MAIN(CaptionRenderingTest)
#include "tst_caption_rendering.moc"
