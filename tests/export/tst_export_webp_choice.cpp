#include "DecodedAnimation.h"
#include "export/animation/WebpChoice.h"
#include "export/animation/WebpPlan.h"
#include "export/animation/WebpWriter.h"
#include "export/presets/StillEncoders.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using namespace mimora;

namespace {

// A clear sky as a camera sees it: a level or two of grain on a gradient.
QImage Sky()
{
    QImage sky(320, 180, QImage::Format_RGB32);
    QRandomGenerator grain(7);
    for (int y = 0; y < sky.height(); ++y)
        for (int x = 0; x < sky.width(); ++x) {
            const int g = int(grain.bounded(5)) - 2;
            sky.setPixel(x, y, qRgb(60 + y / 2 + x / 16 + g, 110 + y / 2 + g, 200 + y / 4 + g));
        }
    return sky;
}

// Lines of small text on white, some of it coloured, as a screenshot of a chat shows it.
QImage TextScreenshot()
{
    QImage shot(320, 180, QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    painter.setFont(font);
    for (int line = 0; line < 9; ++line) {
        painter.setPen(line % 3 == 0 ? QColor(20, 90, 200) : QColor(30, 30, 30));
        painter.drawText(8, 18 + line * 19,
                         QStringLiteral("第 %1 行：表情包 reaction, 12:%2")
                             .arg(line + 1)
                             .arg(line * 7, 2, 10, QLatin1Char('0')));
    }
    return shot;
}

bool IsLosslessWebp(const QByteArray &webp)
{
    return webp.mid(12, 4) == "VP8L";
}

} // namespace

class TestWebpChoice : public QObject
{
    Q_OBJECT
private slots:
    void losslessOnlyWhereHardlyLarger_data();
    void losslessOnlyWhereHardlyLarger();
    void lossyAtTheLowestQualityThatLooksLossless_data();
    void lossyAtTheLowestQualityThatLooksLossless();
    void realFrames_data();
    void realFrames();
};

void TestWebpChoice::losslessOnlyWhereHardlyLarger_data()
{
    QTest::addColumn<int>("lossless");
    QTest::addColumn<int>("lossy");
    QTest::addColumn<bool>("keepLossless");
    QTest::newRow("photo, twice") << 200'000 << 100'000 << false;
    QTest::newRow("a fifth more") << 120'000 << 100'000 << true;
    QTest::newRow("a quarter more") << 125'000 << 100'000 << true;
    QTest::newRow("sky frame, 1.44 times") << 144'000 << 100'000 << false;
    QTest::newRow("sky, 17 times") << 1'700'000 << 100'000 << false;
    QTest::newRow("text, a fifth of lossy") << 20'000 << 100'000 << true;
    QTest::newRow("lossy failed") << 400'000 << 0 << true;
    QTest::newRow("lossless failed") << 0 << 100'000 << false;
}

void TestWebpChoice::losslessOnlyWhereHardlyLarger()
{
    QFETCH(int, lossless);
    QFETCH(int, lossy);
    QFETCH(bool, keepLossless);
    QCOMPARE(PreferLossless({size_t(lossless), size_t(lossy)}), keepLossless);
}

void TestWebpChoice::lossyAtTheLowestQualityThatLooksLossless_data()
{
    // Lossy files whose PSNR is a line in the quality, base + slope * quality, and whose bytes
    // are 1000 × the quality.
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("slope");
    QTest::addColumn<int>("losslessBytes");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("maxEncodes");
    const int failed = 0;
    QTest::newRow("reached at 84: the next step") << 0.0 << 0.5 << failed << false << 85 << 5;
    QTest::newRow("reached at 85 exactly") << 20.75 << 0.25 << failed << false << 85 << 5;
    QTest::newRow("reached at the lowest") << 42.0 << 0.01 << failed << false << 50 << 5;
    QTest::newRow("reached only at 100") << 22.0 << 0.2 << failed << false << 100 << 5;
    QTest::newRow("reached between 93 and 96") << 0.0 << 0.44 << failed << false << 96 << 5;
    // Grain no lossy file keeps: 100 gives 32 dB, 96 is within half a dB of it.
    QTest::newRow("never: the lowest near 100's") << 22.0 << 0.1 << failed << false << 96 << 5;
    QTest::newRow("never, flat: the lowest") << 30.0 << 0.0 << failed << false << 50 << 5;
    // Against lossless: 85 looks lossless, at 85 000 bytes.
    QTest::newRow("lossless 1.44 times") << 0.0 << 0.5 << 122'400 << false << 85 << 5;
    QTest::newRow("lossless a fifth more") << 0.0 << 0.5 << 102'000 << true << 0 << 5;
    // 75 falls short and is already far larger: no need to look further.
    QTest::newRow("lossless a fifth, at once") << 0.0 << 0.5 << 17'000 << true << 0 << 2;
}

void TestWebpChoice::lossyAtTheLowestQualityThatLooksLossless()
{
    QFETCH(double, base);
    QFETCH(double, slope);
    QFETCH(int, losslessBytes);
    QFETCH(bool, lossless);
    QFETCH(int, quality);
    QFETCH(int, maxEncodes);
    int encodes = 0;
    const WebpPlan plan = ChooseWebp(size_t(losslessBytes), [&](int q) {
        ++encodes;
        return LossyTrial{size_t(1000 * q), base + slope * q};
    });
    QCOMPARE(plan.lossless, lossless);
    if (!lossless)
        QCOMPARE(plan.quality, quality);
    // A few encodes, not one for every step.
    QVERIFY2(encodes <= maxEncodes, qPrintable(QString::number(encodes)));
}

void TestWebpChoice::realFrames_data()
{
    QTest::addColumn<QImage>("frame");
    QTest::addColumn<bool>("lossless");
    // Lossless spends many times the bytes on a sky's differences nobody sees.
    QTest::newRow("sky") << Sky() << false;
    // Lossy blurs text's edges at any quality that is not far larger.
    QTest::newRow("text screenshot") << TextScreenshot() << true;
}

void TestWebpChoice::realFrames()
{
    QFETCH(QImage, frame);
    QFETCH(bool, lossless);

    QByteArray webp;
    WebpWriter writer(frame.size(), -1, [&webp](const char *data, qsizetype size) {
        webp.append(data, size);
        return true;
    });
    QVERIFY(writer.add(frame, 100));
    QVERIFY(writer.finish());
    QCOMPARE(writer.isLossless(), lossless);
    const Decoded decoded = DecodeAnimation(webp, "webp");
    QCOMPARE(decoded.frames.size(), 1);
    // Lossy or not, the file looks like the frame.
    const double psnr = Psnr(decoded.frames[0], frame);
    QVERIFY2(lossless ? psnr == 99 : psnr >= kLooksLosslessDb, qPrintable(QString::number(psnr)));
    QCOMPARE(WebpPsnr(frame, false, webp), psnr == 99 ? 99.0 : psnr);

    // The sticker at its best quality chooses the same way.
    const QByteArray sticker = EncodeStill(frame, PresetFormat::Webp, 90);
    QCOMPARE(IsLosslessWebp(sticker), lossless);
    QVERIFY(!IsLosslessWebp(EncodeStill(frame, PresetFormat::Webp, 80)));
}

QTEST_MAIN(TestWebpChoice)
#include "tst_export_webp_choice.moc"
