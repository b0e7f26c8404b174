#include "export/presets/FrameGrain.h"

#include <QTest>

#include <functional>
#include <random>

using namespace mimora;

namespace {

// One frame of a clip: frame index -> pixel (x, y) colour.
using Painter = std::function<QRgb(int frame, int x, int y)>;

QImage Frame(int index, const Painter &paint)
{
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, paint(index, x, y));
    return image;
}

int Clamp(int v)
{
    return std::clamp(v, 0, 255);
}

} // namespace

Q_DECLARE_METATYPE(Painter)

class FrameGrainTest : public QObject
{
    Q_OBJECT

private slots:
    void tellsGrainFromMotion_data()
    {
        QTest::addColumn<Painter>("paint");
        QTest::addColumn<bool>("grainy");

        // Grain changes each pixel a little and unlike its neighbours, on a moving picture or
        // a still one.
        auto noise = std::make_shared<std::mt19937>(7);
        const auto grain = [noise](int amount) {
            return std::uniform_int_distribution<int>(-amount, amount)(*noise);
        };
        QTest::newRow("grain on a gradient") << Painter([=](int, int x, int y) {
            const int g = grain(10);
            return qRgb(Clamp(x * 2 + g), Clamp(y * 3 + g), Clamp(90 + g));
        }) << true;
        QTest::newRow("faint grain on a dark wall") << Painter([=](int, int, int) {
            const int g = 20 + grain(3);
            return qRgb(g, g, g);
        }) << true;
        // A noisy corner of a still picture is not grain worth keeping as shown.
        QTest::newRow("grain in a corner") << Painter([=](int, int x, int y) {
            const int g = x < 20 && y < 20 ? grain(10) : 0;
            return qRgb(Clamp(x * 2 + g), Clamp(y * 3 + g), 90);
        }) << false;
        // A drifting sky changes a little everywhere, but alike across neighbours.
        QTest::newRow("drifting gradient") << Painter([](int f, int x, int y) {
            return qRgb(Clamp(40 + y * 2 + f), Clamp(100 + y + (x + f) / 8), Clamp(180 + x / 8));
        }) << false;
        // Scrolling stripes change much or not at all.
        QTest::newRow("scrolling text") << Painter([](int f, int, int y) {
            return ((y + 5 * f) / 3) % 4 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }) << false;
        QTest::newRow("still picture")
            << Painter([](int, int x, int y) { return qRgb(x * 2, y * 3, (x ^ y) & 255); })
            << false;
    }
    void tellsGrainFromMotion()
    {
        QFETCH(Painter, paint);
        QFETCH(bool, grainy);
        FrameGrain meter;
        for (int f = 0; f < 8; ++f)
            meter.add(Frame(f, paint));
        QCOMPARE(meter.grainy(), grainy);
    }

    void oneFrameOrChangingSizesTellNothing()
    {
        FrameGrain meter;
        QImage noisy(64, 64, QImage::Format_RGB32);
        std::mt19937 noise(3);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                noisy.setPixel(x, y, qRgb(100 + int(noise() % 9), 100, 100));
        meter.add(noisy);
        QVERIFY(!meter.grainy());
        meter.add(QImage());
        meter.add(noisy.scaled(32, 32));
        QVERIFY(!meter.grainy());
    }
};

QTEST_APPLESS_MAIN(FrameGrainTest)
#include "tst_export_frame_grain.moc"
