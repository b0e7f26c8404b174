// How the caption paints: the plain look against pictures stored from the plain caption.
#include "StoredFont.h"
#include "caption/CaptionLabel.h"
#include "caption/LogFont.h"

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
    caption.resize(box);
    caption.setText(text);
    caption.setLogFont(font);
    caption.setColour(colour);
    const QImage painted = PaintedOver(caption);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    if (const QByteArray folder = qgetenv("MIMORA_WRITE_PLAIN_CAPTIONS"); !folder.isEmpty()) {
        QVERIFY(painted.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png")));
        QSKIP("written, not compared");
    }
    const QImage stored(FixturePath(name));
    QVERIFY2(!stored.isNull(), qPrintable(name));
    QCOMPARE(painted, stored.convertToFormat(painted.format()));
}

QTEST_MAIN(CaptionRenderingTest)
#include "tst_caption_rendering.moc"
