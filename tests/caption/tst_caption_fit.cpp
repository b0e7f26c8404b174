// The auto-size rule: the largest size, never above the chosen one, at which the whole text
// fits the caption's box. Checked against the toolkit's own measure of wrapped text.
#include "caption/layout/CaptionFit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtTest>

using namespace mimora;

namespace {

constexpr int kFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// Whether drawText would show text whole in box at pixels, a pixel of rounding allowed.
bool ShowsWhole(const QString &text, QFont font, int pixels, QSize box, qreal slack)
{
    font.setPixelSize(pixels);
    const QRectF needed =
        QFontMetricsF(font).boundingRect(QRectF(QPointF(), QSizeF(box)), kFlags, text);
    return needed.width() <= box.width() + slack && needed.height() <= box.height() + slack;
}

} // namespace

class CaptionFitTest : public QObject
{
    Q_OBJECT
private slots:
    void fits_data();
    void fits();
};

void CaptionFitTest::fits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("kept"); // whether the chosen size stays

    QTest::newRow("empty") << QString() << 40 << QSize(100, 10) << true;
    QTest::newRow("fits already") << "Hi" << 20 << QSize(200, 100) << true;
    QTest::newRow("never grows") << "Hi" << 8 << QSize(600, 400) << true;
    QTest::newRow("long word: width") << "Supercalifragilistic" << 60 << QSize(100, 300) << false;
    QTest::newRow("lines: height") << "one\ntwo\nthree\nfour" << 50 << QSize(300, 60) << false;
    QTest::newRow("wrapped words")
        << "WHEN THE BUILD IS GREEN ON FRIDAY" << 46 << QSize(224, 46) << false;
    QTest::newRow("chinese wraps") << "这是一段很长的中文字幕文字" << 40 << QSize(120, 40) << false;
    QTest::newRow("no box") << "A" << 30 << QSize(0, 0) << false;
}

void CaptionFitTest::fits()
{
    QFETCH(QString, text);
    QFETCH(int, chosen);
    QFETCH(QSize, box);
    QFETCH(bool, kept);
    const QFont font(QStringLiteral("DejaVu Sans"));

    const int fitted = FittedPixelSize(text, font, chosen, box);
    QVERIFY(fitted >= 1 && fitted <= chosen);
    QCOMPARE(fitted == chosen, kept);
    if (box.isEmpty())
        QCOMPARE(fitted, 1);
    if (box.isEmpty() || text.isEmpty())
        return;
    QVERIFY2(ShowsWhole(text, font, fitted, box, 1), qPrintable(QString::number(fitted)));
    // As large as it can be: two pixels more no longer fit.
    if (!kept)
        QVERIFY(!ShowsWhole(text, font, fitted + 2, box, 0));
}

QTEST_MAIN(CaptionFitTest)
#include "tst_caption_fit.moc"
