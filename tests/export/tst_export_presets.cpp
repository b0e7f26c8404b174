// Pictures made for where they go: the presets' sizes, the search's choice under a byte limit
// (against encoders whose bytes the model does not know exactly), and whole encodes of an
// animation and a still that must stay under the limit or write nothing.
#include "DecodedAnimation.h"
#include "export/animation/AnimationExport.h"
#include "export/presets/FileQuality.h"
#include "export/presets/FittedFrames.h"
#include "export/presets/PresetExport.h"
#include "export/presets/SharpScale.h"
#include "export/presets/SizeSearch.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <climits>
#include <cmath>
#include <functional>
#include <numeric>

using namespace mimora;

// How a file of a setting measures (PSNR, dB) on pictures of different kinds: as the search's
// model says, on scrolling text (every dropped frame costs much, fewer colours little), on
// a still backdrop (dropped frames cost little, colours much), on fine detail (a smaller
// picture costs twice as much) and on grain (a lossier GIF compressor costs half what the
// model says, a wider frame difference a sixth, fewer colours a third).
enum class Picture
{
    Model,
    Scrolling,
    Backdrop,
    FineDetail,
    Grain
};

Q_DECLARE_METATYPE(mimora::SearchSpace)
Q_DECLARE_METATYPE(Picture)

namespace {

const ExportPreset &Preset(const QString &name)
{
    for (const ExportPreset &p : ExportPresets())
        if (p.name == name)
            return p;
    qFatal("no preset %s", qPrintable(name));
}

// A file's bytes as a real encoder might give them: the model's, bent by how the picture
// responds to each knob, with a wobble of a few per cent from setting to setting.
using Encoder = std::function<qint64(const EncodeSetting &)>;

Encoder Bent(double full, double scaleExponent, double wobble)
{
    return [=](const EncodeSetting &s) {
        const double bent = std::pow(s.scale, scaleExponent - 1.8);
        const double noise =
            1.0 + wobble * std::sin(97.0 * s.scale + 13.0 * s.frameStep + s.colours + s.quality +
                                    (s.dither ? 5.0 : 0.0) + 0.7 * s.lossiness + 0.3 * s.tolerance);
        return qint64(full * ModelBytes(s) * bent * noise);
    };
}

using Look = std::function<double(const EncodeSetting &)>;

Look LookOf(Picture picture, const SearchSpace &space)
{
    // A smaller picture looks as much worse as it is, however dear the search guesses it.
    SearchSpace plain = space;
    plain.shrinkCost = 1.0;
    return [=](const EncodeSetting &s) {
        const double model = 45.0 - LookLoss(s, plain);
        const double frames = std::log2(double(s.frameStep));
        const double colours = std::log2(256.0 / s.colours);
        switch (picture) {
        case Picture::Scrolling:
            return model - 7.0 * frames + 1.0 * colours;
        case Picture::Backdrop:
            return model + 4.5 * frames - 1.5 * colours;
        case Picture::FineDetail:
            return model - 20.0 * std::log10(1.0 / s.scale);
        case Picture::Grain:
            return model + 0.06 * s.lossiness + 0.084 * (s.tolerance - 1) + 0.7 * colours;
        case Picture::Model:
            break;
        }
        return model;
    };
}

struct Outcome
{
    std::optional<EncodeSetting> best;
    int attempts = 0;
    bool triedOverAndKept = false;
};

// The search as the export runs it: a file that fits is measured once there is a choice.
Outcome Run(const SearchSpace &space, qint64 limit, int maxAttempts, const Encoder &encode,
            const Look &look)
{
    SizeSearch search(space, limit, maxAttempts);
    Outcome out;
    while (std::optional<EncodeSetting> s = search.next()) {
        const qint64 bytes = encode(*s);
        std::optional<double> quality;
        if (bytes <= limit && search.measures())
            quality = look(*s);
        search.record(*s, bytes, quality);
        if (bytes > limit && search.best() == *s)
            out.triedOverAndKept = true;
    }
    out.best = search.best();
    out.attempts = search.attempts();
    return out;
}

// The best look any setting under the limit has, knowing every file's bytes.
double BestPossible(const SearchSpace &space, qint64 limit, const Encoder &encode, const Look &look)
{
    double best = -HUGE_VAL;
    for (const EncodeSetting &s : Candidates(space))
        if (encode(s) <= limit)
            best = std::max(best, look(s));
    return best;
}

SearchSpace Space(PresetFormat format, int frames, int delayMs, bool mayShrink)
{
    SearchSpace space;
    space.format = format;
    space.frames = frames;
    space.frameDelayMs = delayMs;
    space.mayShrink = mayShrink;
    space.minScale = mayShrink ? 0.1 : 1.0;
    return space;
}

// Frames of coloured noise over a gradient, each different: hard for any encoder.
class NoiseFrames final : public AnimationSource
{
public:
    NoiseFrames(QSize size, int frames) : m_size(size), m_frames(frames) {}
    QSize size() const override { return m_size; }
    int frameCount() override { return m_frames; }
    int loopCount() override { return -1; }
    std::optional<PictureFrame> next() override
    {
        if (m_given == m_frames)
            return std::nullopt;
        QImage frame(m_size, QImage::Format_RGB32);
        QRandomGenerator random(quint32(m_given + 1));
        for (int y = 0; y < m_size.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(frame.scanLine(y));
            for (int x = 0; x < m_size.width(); ++x)
                row[x] = qRgb(x * 255 / m_size.width(), int(random.bounded(256)),
                              y * 255 / m_size.height());
        }
        ++m_given;
        return PictureFrame{frame, 40};
    }
    bool failed() const override { return false; }

private:
    QSize m_size;
    int m_frames;
    int m_given = 0;
};

// A dark square crossing a gradient, 3 px a frame: every frame differs where it moves. As
// grainy film the gradient is fine detail and each pixel of each frame up to eight levels off:
// shrinking loses the detail, and sending the grain costs every pixel.
class MovingSquare final : public AnimationSource
{
public:
    explicit MovingSquare(int frames, bool grainyFilm = false)
        : m_frames(frames), m_grainy(grainyFilm)
    {}
    QSize size() const override { return {160, 90}; }
    int frameCount() override { return m_frames; }
    int loopCount() override { return -1; }
    std::optional<PictureFrame> next() override
    {
        if (m_given == m_frames)
            return std::nullopt;
        QImage frame(size(), QImage::Format_RGB32);
        QRandomGenerator random(quint32(m_given + 1));
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y,
                               m_grainy ? GrainyDetail(x, y, random)
                                        : qRgb(60 + x, 90 + y, 200 - x / 2));
        QPainter(&frame).fillRect(10 + 3 * m_given, 30, 24, 24, QColor(30, 20, 10));
        ++m_given;
        return PictureFrame{frame, 50};
    }
    bool failed() const override { return false; }

private:
    static QRgb GrainyDetail(int x, int y, QRandomGenerator &random)
    {
        const QRgb detail = (x / 2 + y / 2) % 2 ? qRgb(150, 140, 90) : qRgb(70, 80, 120);
        const int g = int(random.bounded(17)) - 8;
        return qRgb(qRed(detail) + g, qGreen(detail) + g, qBlue(detail) + g);
    }

    int m_frames;
    bool m_grainy;
    int m_given = 0;
};

QByteArray GifOf(AnimationSource &source)
{
    QByteArray bytes;
    ExportGif(source,
              [&bytes](const char *data, qsizetype n) {
                  bytes.append(data, n);
                  return true;
              },
              {});
    return bytes;
}

QByteArray NoiseGif(QSize size, int frames)
{
    NoiseFrames source(size, frames);
    return GifOf(source);
}

AnimationSnapshot Snapshot(const QImage &first, QByteArray animation)
{
    AnimationSnapshot snapshot;
    snapshot.shown.canvas = {first.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                             first.size(),
                             true,
                             QColor(240, 240, 240),
                             {}};
    snapshot.animation = std::move(animation);
    return snapshot;
}

// A GIF's frames as a viewer shows them, see-through pixels kept.
QList<QImage> SeeThroughFrames(const QByteArray &gif)
{
    QBuffer file;
    file.setData(gif);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file, "gif");
    QList<QImage> frames;
    QImage frame;
    while (reader.read(&frame))
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

// A sticker of its own: a disc on nothing, a little bluer each frame, and a red square that
// appears on frame 2.
class StickerFrames final : public AnimationSource
{
public:
    QSize size() const override { return {200, 100}; }
    int frameCount() override { return 4; }
    int loopCount() override { return -1; }
    std::optional<PictureFrame> next() override
    {
        if (m_given == 4)
            return std::nullopt;
        QImage frame(size(), QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 160, 60 + 30 * m_given));
        painter.drawEllipse(QPoint(50, 50), 40, 40);
        if (m_given >= 2)
            painter.fillRect(140, 30, 30, 30, QColor(210, 30, 30));
        painter.end();
        ++m_given;
        return PictureFrame{frame, 80};
    }
    bool failed() const override { return false; }

private:
    int m_given = 0;
};

} // namespace

class ExportPresetsTest : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("fitted");
        QTest::addColumn<QSize>("file");
        // Letterboxed into the box, grown or shrunk.
        QTest::newRow("sticker wide")
            << "微信表情" << QSize(1000, 500) << 1.0 << QSize(240, 120) << QSize(240, 240);
        QTest::newRow("sticker small")
            << "微信表情" << QSize(60, 120) << 1.0 << QSize(120, 240) << QSize(240, 240);
        QTest::newRow("emoji") << "Slack 表情" << QSize(379, 384) << 1.0 << QSize(126, 128)
                               << QSize(128, 128);
        // One side exactly 512, the other at most.
        QTest::newRow("telegram up")
            << "Telegram 贴纸" << QSize(300, 200) << 1.0 << QSize(512, 341) << QSize(512, 341);
        QTest::newRow("telegram tall")
            << "Telegram 贴纸" << QSize(600, 800) << 1.0 << QSize(384, 512) << QSize(384, 512);
        // Never grown; shrunk to the long side, and further where the search asks.
        // Where the search shrinks a sticker, the file keeps the box's size.
        QTest::newRow("sticker shrunk")
            << "微信表情" << QSize(1000, 500) << 0.5 << QSize(120, 60) << QSize(240, 240);
        QTest::newRow("chat small")
            << "微信聊天" << QSize(300, 200) << 1.0 << QSize(300, 200) << QSize(300, 200);
        QTest::newRow("chat large")
            << "微信聊天" << QSize(1000, 500) << 1.0 << QSize(480, 240) << QSize(480, 240);
        QTest::newRow("chat scaled")
            << "微信聊天" << QSize(1000, 500) << 0.5 << QSize(240, 120) << QSize(240, 120);
        QTest::newRow("discord photo")
            << "Discord" << QSize(4000, 3000) << 1.0 << QSize(1920, 1440) << QSize(1920, 1440);
        QTest::newRow("a line") << "Discord" << QSize(30000, 2) << 1.0 << QSize(1920, 1)
                                << QSize(1920, 1);
    }
    void sizes()
    {
        QFETCH(QString, preset);
        QFETCH(QSize, picture);
        QFETCH(double, scale);
        QFETCH(QSize, fitted);
        QFETCH(QSize, file);
        QCOMPARE(FittedSize(Preset(preset), picture, scale), fitted);
        QCOMPARE(FileSize(Preset(preset), picture, scale), file);
    }

    void byteText()
    {
        QCOMPARE(ByteText(412'999), QStringLiteral("412 kB"));
        QCOMPARE(ByteText(999), QStringLiteral("999 B"));
        // A file just under 10 MB never reads as 10 MB.
        QCOMPARE(ByteText(9'999'999), QStringLiteral("9.9 MB"));
    }

    void candidatesKeepTheirBounds()
    {
        // 25 frames a second may drop to five, no further; a box never shrinks.
        const auto box = Candidates(Space(PresetFormat::Gif, 100, 40, false));
        QVERIFY(!box.empty());
        int widestStep = 0;
        for (const EncodeSetting &s : box) {
            QCOMPARE(s.scale, 1.0);
            widestStep = std::max(widestStep, s.frameStep);
        }
        QCOMPARE(widestStep, 5);
        // Slow animations keep every frame; stills have no frames to drop and no palette.
        for (const EncodeSetting &s : Candidates(Space(PresetFormat::Gif, 10, 150, true)))
            QCOMPARE(s.frameStep, 1);
        for (const EncodeSetting &s : Candidates(Space(PresetFormat::Jpeg, 1, 0, true))) {
            QCOMPARE(s.frameStep, 1);
            QCOMPARE(s.colours, 256);
            QCOMPARE(s.lossiness, 0);
            QVERIFY(s.quality > 0);
        }
        // Only a GIF animation's compressor may be lossy or its frame difference wide, and the
        // best setting is exact.
        for (const EncodeSetting &s : Candidates(Space(PresetFormat::Gif, 1, 0, true))) {
            QCOMPARE(s.lossiness, 0);
            QCOMPARE(s.tolerance, 1);
        }
        QVERIFY(std::any_of(box.begin(), box.end(), [](const auto &s) { return s.lossiness > 0; }));
        // A wide frame difference only for grainy frames, and never with a lossy compressor.
        QVERIFY(
            std::all_of(box.begin(), box.end(), [](const auto &s) { return s.tolerance == 1; }));
        SearchSpace grainy = Space(PresetFormat::Gif, 100, 40, false);
        grainy.grainy = true;
        const auto grain = Candidates(grainy);
        QVERIFY(
            std::any_of(grain.begin(), grain.end(), [](const auto &s) { return s.tolerance > 1; }));
        QVERIFY(std::none_of(grain.begin(), grain.end(),
                             [](const auto &s) { return s.tolerance > 1 && s.lossiness > 0; }));
        const EncodeSetting first =
            *SizeSearch(Space(PresetFormat::Gif, 100, 40, true), 1'000'000, 7).next();
        QCOMPARE(first.lossiness, 0);
        QCOMPARE(first.tolerance, 1);
    }

    void searchChoosesUnderTheLimit_data()
    {
        QTest::addColumn<SearchSpace>("space");
        QTest::addColumn<double>("full"); // bytes of the best setting
        QTest::addColumn<double>("scaleExponent");
        QTest::addColumn<double>("wobble");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("maxAttempts");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<double>("slack"); // how much worse than the best possible it may look
        QTest::addColumn<Picture>("picture");

        const SearchSpace gif = Space(PresetFormat::Gif, 60, 40, true);
        const SearchSpace box = Space(PresetFormat::Gif, 60, 40, false);
        const SearchSpace jpeg = Space(PresetFormat::Jpeg, 1, 0, true);
        SearchSpace grainy = gif, grainyBox = box;
        grainy.grainy = grainyBox.grainy = true;
        const Picture model = Picture::Model;
        QTest::newRow("fits at once")
            << gif << 4e5 << 1.8 << 0.0 << qint64(500'000) << 7 << true << 0.0 << model;
        // Aiming 4 % under the limit may cost a step of the finest knob.
        QTest::newRow("exact model")
            << gif << 3e6 << 1.8 << 0.0 << qint64(1'000'000) << 7 << true << 0.6 << model;
        QTest::newRow("bytes fall slower")
            << gif << 3e6 << 1.3 << 0.06 << qint64(1'000'000) << 7 << true << 1.5 << model;
        QTest::newRow("bytes fall faster")
            << gif << 3e7 << 2.3 << 0.06 << qint64(1'000'000) << 7 << true << 1.5 << model;
        QTest::newRow("box: colours and frames")
            << box << 9e5 << 1.8 << 0.05 << qint64(500'000) << 7 << true << 1.5 << model;
        QTest::newRow("jpeg") << jpeg << 3e6 << 1.9 << 0.04 << qint64(1'000'000) << 12 << true
                              << 1.0 << model;
        // Where the model's order of knobs is wrong for the picture, the measure finds the
        // better route.
        QTest::newRow("box: scrolling text") << box << 9e5 << 1.8 << 0.05 << qint64(500'000) << 7
                                             << true << 1.0 << Picture::Scrolling;
        QTest::newRow("box: still backdrop") << box << 9e5 << 1.8 << 0.05 << qint64(500'000) << 7
                                             << true << 1.0 << Picture::Backdrop;
        QTest::newRow("scrolling text") << gif << 3e6 << 1.8 << 0.05 << qint64(1'000'000) << 7
                                        << true << 1.0 << Picture::Scrolling;
        QTest::newRow("still backdrop") << gif << 3e6 << 1.8 << 0.05 << qint64(1'000'000) << 7
                                        << true << 1.0 << Picture::Backdrop;
        QTest::newRow("grain") << grainy << 3e6 << 1.8 << 0.05 << qint64(1'000'000) << 7 << true
                               << 1.0 << Picture::Grain;
        QTest::newRow("box: grain") << grainyBox << 9e5 << 1.8 << 0.05 << qint64(500'000) << 7
                                    << true << 1.0 << Picture::Grain;
        // 3000 frames for a 128 kB emoji: nothing fits, found in a few encodes.
        QTest::newRow("nothing fits") << Space(PresetFormat::Gif, 3000, 40, false) << 5e7 << 1.8
                                      << 0.05 << qint64(125'440) << 7 << false << 0.0 << model;
    }
    void searchChoosesUnderTheLimit()
    {
        QFETCH(SearchSpace, space);
        QFETCH(double, full);
        QFETCH(double, scaleExponent);
        QFETCH(double, wobble);
        QFETCH(qint64, limit);
        QFETCH(int, maxAttempts);
        QFETCH(bool, fits);
        QFETCH(double, slack);
        QFETCH(Picture, picture);
        const Encoder encode = Bent(full, scaleExponent, wobble);
        const Look look = LookOf(picture, space);
        const Outcome out = Run(space, limit, maxAttempts, encode, look);
        QVERIFY(out.attempts <= maxAttempts);
        QVERIFY2(!out.triedOverAndKept, "kept a setting over the limit");
        QCOMPARE(bool(out.best), fits);
        if (!fits) {
            QVERIFY2(out.attempts <= 3, "many encodes to find that nothing fits");
            return;
        }
        QVERIFY(encode(*out.best) <= limit);
        const double possible = BestPossible(space, limit, encode, look);
        QVERIFY2(look(*out.best) >= possible - slack,
                 qPrintable(QStringLiteral("looks %1 dB worse than the best possible %2")
                                .arg(possible - look(*out.best))
                                .arg(possible)));
    }

    void boxShrinksOnlyWhereItMeasuresBetter_data()
    {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<double>("full"); // bytes of the best setting; the limit is 500 kB
        QTest::addColumn<bool>("shrinks");
        // Fine detail keeps its size and gives up colours; a backdrop gives up frames cheaply.
        QTest::newRow("fine detail") << Picture::FineDetail << 5.5e5 << false;
        QTest::newRow("backdrop") << Picture::Backdrop << 1.2e6 << false;
        // Scrolling text loses much with every dropped frame: a smaller picture is better.
        QTest::newRow("scrolling text") << Picture::Scrolling << 1.2e6 << true;
    }
    void boxShrinksOnlyWhereItMeasuresBetter()
    {
        QFETCH(Picture, picture);
        QFETCH(double, full);
        QFETCH(bool, shrinks);
        SearchSpace box = Space(PresetFormat::Gif, 60, 40, true);
        box.minScale = 0.5;
        box.shrinkCost = 2.0;
        const Encoder encode = Bent(full, 1.8, 0.03);
        const Look look = LookOf(picture, box);
        const Outcome out = Run(box, 500'000, 7, encode, look);
        QVERIFY(out.best && encode(*out.best) <= 500'000);
        QCOMPARE(out.best->scale < 1.0, shrinks);
        const double possible = BestPossible(box, 500'000, encode, look);
        QVERIFY2(look(*out.best) >= possible - 1.0,
                 qPrintable(
                     QStringLiteral("%1 dB worse than possible").arg(possible - look(*out.best))));
    }

    void fileQualityCountsWhatTheEyeSees()
    {
        const auto measure = [](const QByteArray &gif, QSize fitted) {
            MovingSquare reference(30);
            return FilePsnr(gif, "gif", fitted, [&] { return reference.next(); });
        };
        MovingSquare all(30);
        const double whole = measure(GifOf(all), QSize(160, 90));
        QVERIFY2(whole > 38, qPrintable(QString::number(whole)));
        // Every other frame, each shown twice as long: the square lags half the time.
        FittedFrames halfRate(std::make_unique<MovingSquare>(30), {160, 90}, {160, 90}, 2, INT_MAX);
        const double dropped = measure(GifOf(halfRate), QSize(160, 90));
        QVERIFY2(dropped < whole - 6 && dropped > 15, qPrintable(QString::number(dropped)));
        // Half the size in a box of the full size: the picture is scaled back before comparing.
        FittedFrames small(std::make_unique<MovingSquare>(30), {80, 45}, {160, 90}, 1, INT_MAX);
        const double smaller = measure(GifOf(small), QSize(80, 45));
        QVERIFY2(smaller < whole - 3 && smaller > 25, qPrintable(QString::number(smaller)));
    }

    void sharpScaleKeepsEdgesAndFlatColours()
    {
        // A flat colour stays exactly itself, half see-through included.
        QImage flat(300, 200, QImage::Format_ARGB32);
        flat.fill(qRgba(200, 100, 50, 128));
        const QImage shrunk = SharpScaled(flat, {97, 61}).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shrunk.size(), QSize(97, 61));
        for (const QPoint p : {QPoint(0, 0), QPoint(48, 30), QPoint(96, 60)}) {
            const QRgb c = shrunk.pixel(p);
            QVERIFY(std::abs(qRed(c) - 200) <= 1 && std::abs(qGreen(c) - 100) <= 1 &&
                    std::abs(qBlue(c) - 50) <= 2 && std::abs(qAlpha(c) - 128) <= 0);
        }
        // Thin dark strokes on white, like small text, shrunk and grown back alike: shrunk a
        // little they come back closer to the original than after an area average, and never
        // much further.
        QImage bars(320, 80, QImage::Format_RGB32);
        bars.fill(Qt::white);
        {
            QPainter painter(&bars);
            painter.setPen(QPen(Qt::black, 1.6));
            painter.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 24; ++i)
                painter.drawLine(QPointF(5 + 13 * i, 10), QPointF(9 + 13 * i + (i % 3), 70));
        }
        const auto roundTrip = [&bars](const QImage &small) {
            const QImage back =
                small.scaled(bars.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
            double error = 0;
            for (int y = 0; y < bars.height(); ++y)
                for (int x = 0; x < bars.width(); ++x) {
                    const int d = qGray(back.pixel(x, y)) - qGray(bars.pixel(x, y));
                    error += d * d;
                }
            return 10 * std::log10(255.0 * 255.0 * bars.width() * bars.height() / error);
        };
        for (const auto &[small, gain] : {std::pair(QSize(256, 64), 0.5), {QSize(160, 40), -0.3}}) {
            const double sharp = roundTrip(SharpScaled(bars, small));
            const double soft =
                roundTrip(bars.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            QVERIFY2(sharp > soft + gain,
                     qPrintable(QStringLiteral("%1 dB against %2 dB").arg(sharp).arg(soft)));
        }
        // Grown, too, without holes at the edges.
        const QImage grown = SharpScaled(bars, {640, 160});
        QCOMPARE(grown.size(), QSize(640, 160));
        QCOMPARE(qGray(grown.pixel(639, 159)), 255);
    }

    void animationStaysUnderTheLimit()
    {
        // 40 frames of 300 × 200 noise, far over an emoji's 128 kB at full rate.
        const QByteArray gif = NoiseGif(QSize(300, 200), 40);
        QVERIFY(gif.size() > 1'000'000);
        const Decoded source = DecodeAnimation(gif);
        const AnimationSnapshot snapshot = Snapshot(source.frames.first(), gif);
        AnimationExportControl control;
        int lastDone = -1, lastTotal = 0;
        bool forward = true;
        control.progress = [&](int done, int total) {
            forward = forward && done >= lastDone;
            lastDone = done;
            lastTotal = total;
        };

        CustomExport custom;
        custom.longSide = 300;
        custom.byteLimit = 400'000;
        const PresetExportResult fitted = EncodeForPreset(snapshot, CustomPreset(custom), control);
        QVERIFY(fitted.saved.ok);
        QVERIFY(fitted.bytes.size() <= custom.byteLimit);
        QVERIFY(forward && lastTotal > 0);
        const Decoded written = DecodeAnimation(fitted.bytes, "gif");
        QCOMPARE(written.frames.size(), fitted.frames);
        QCOMPARE(written.frames.first().size(), fitted.size);
        QVERIFY(fitted.size.width() <= 300);
        // Frames dropped keep the animation's length.
        const int length = std::accumulate(written.delays.begin(), written.delays.end(), 0);
        QVERIFY2(std::abs(length - 40 * 40) <= 20, qPrintable(QString::number(length)));

        // The same into 2 kB: nothing fits and nothing comes back.
        custom.byteLimit = 2'000;
        const PresetExportResult none = EncodeForPreset(snapshot, CustomPreset(custom), control);
        QVERIFY(none.nothingFits);
        QVERIFY(!none.saved.ok);
        QVERIFY(none.bytes.isEmpty());
        QVERIFY(none.attempts <= 3);
    }

    void grainKeepsEveryFrameAndPixel()
    {
        // Most of each frame changes by a few levels. Leaving those as shown keeps the full size
        // and rate where sending them would not fit.
        const PresetFrames grainy{
            [] { return std::make_unique<MovingSquare>(40, true); }, true, {}};
        CustomExport custom;
        custom.longSide = 160;
        custom.byteLimit = 150'000;
        AnimationExportControl control;
        const PresetExportResult result = EncodeForPreset(grainy, CustomPreset(custom), control);
        QVERIFY(result.saved.ok);
        QVERIFY(result.bytes.size() <= custom.byteLimit);
        QCOMPARE(result.frames, 40);
        QCOMPARE(result.size, QSize(160, 90));
    }

    void animationLetterboxedSeeThrough()
    {
        // Each frame's bars are see-through, the picture between them opaque.
        const QByteArray gif = NoiseGif(QSize(200, 100), 6);
        const AnimationSnapshot snapshot = Snapshot(DecodeAnimation(gif).frames.first(), gif);
        AnimationExportControl control;
        const PresetExportResult sticker = EncodeForPreset(snapshot, Preset("微信表情"), control);
        QVERIFY(sticker.saved.ok && sticker.format == PresetFormat::Gif);
        QCOMPARE(sticker.pictureSize, QSize(240, 120));
        const QList<QImage> frames = SeeThroughFrames(sticker.bytes);
        QCOMPARE(frames.size(), 6);
        for (const QImage &frame : frames) {
            QCOMPARE(frame.size(), QSize(240, 240));
            for (const int y : {0, 59, 180, 239})
                for (const int x : {0, 120, 239})
                    QCOMPARE(qAlpha(frame.pixel(x, y)), 0);
            for (const int y : {60, 120, 179})
                for (const int x : {0, 120, 239})
                    QCOMPARE(qAlpha(frame.pixel(x, y)), 255);
        }

        // A picture see-through of its own stays so where it is throughout, in its bars.
        StickerFrames own;
        const QByteArray ownGif = GifOf(own);
        const PresetExportResult kept = EncodeForPreset(
            Snapshot(DecodeAnimation(ownGif).frames.first(), ownGif), Preset("微信表情"), control);
        QVERIFY(kept.saved.ok);
        const QList<QImage> keptFrames = SeeThroughFrames(kept.bytes);
        QCOMPARE(keptFrames.size(), 4);
        // The picture is 240 × 120 from y = 60: 1.2 file pixels to one of the picture's.
        const auto at = [](int x, int y) { return QPoint(x * 6 / 5, 60 + y * 6 / 5); };
        for (int i = 0; i < 4; ++i) {
            const QImage &frame = keptFrames[i];
            for (const QPoint p : {QPoint(120, 20), at(110, 50), at(195, 95), at(2, 2)})
                QCOMPARE(qAlpha(frame.pixel(p)), 0);
            QCOMPARE(frame.pixelColor(at(50, 50)), QColor(30, 160, 60 + 30 * i));
            QCOMPARE(frame.pixel(at(155, 45)), i >= 2 ? qRgb(210, 30, 30) : 0u);
        }
    }

    void stillLetterboxedSeeThrough()
    {
        QImage photo(400, 200, QImage::Format_RGB32);
        photo.fill(QColor(200, 30, 30));
        AnimationSnapshot snapshot = Snapshot(photo, {});
        AnimationExportControl control;
        const PresetExportResult png = EncodeForPreset(snapshot, Preset("微信表情"), control);
        QVERIFY(png.saved.ok);
        QCOMPARE(png.format, PresetFormat::Png);
        const QImage read = QImage::fromData(png.bytes, "png");
        QCOMPARE(read.size(), QSize(240, 240));
        QCOMPARE(qAlpha(read.pixel(120, 5)), 0); // the bar above
        QCOMPARE(read.pixelColor(120, 120), QColor(200, 30, 30));
        // A cut-out keeps its own see-through part in a sticker, instead of the canvas's grey;
        // a JPEG shows the canvas as it is.
        QImage cutOut(400, 200, QImage::Format_ARGB32);
        cutOut.fill(Qt::transparent);
        QPainter(&cutOut).fillRect(200, 0, 200, 200, QColor(200, 30, 30));
        const PresetExportResult sticker =
            EncodeForPreset(Snapshot(cutOut, {}), Preset("微信表情"), control);
        const QImage kept = QImage::fromData(sticker.bytes, "png");
        QCOMPARE(qAlpha(kept.pixel(60, 120)), 0);
        QCOMPARE(kept.pixelColor(180, 120), QColor(200, 30, 30));
        const PresetExportResult jpeg =
            EncodeForPreset(Snapshot(cutOut, {}), Preset("微信聊天"), control);
        QCOMPARE(jpeg.format, PresetFormat::Jpeg);
        const QColor canvas = QImage::fromData(jpeg.bytes, "jpeg").pixelColor(100, 100);
        QVERIFY2(std::abs(canvas.red() - 240) <= 3 && std::abs(canvas.blue() - 240) <= 3,
                 qPrintable(canvas.name()));
        // Noise at half the bytes it takes: the picture shrinks inside see-through bars.
        QImage noise(400, 200, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                noise.setPixel(x, y, random.generate() | 0xFF000000);
        ExportPreset tight = Preset("微信表情");
        tight.byteLimit = 240 * 120 * 3 / 2;
        const PresetExportResult shrunk = EncodeForPreset(Snapshot(noise, {}), tight, control);
        QVERIFY(shrunk.saved.ok && shrunk.bytes.size() <= tight.byteLimit);
        QCOMPARE(shrunk.size, QSize(240, 240));
        QVERIFY2(shrunk.pictureSize.width() < 240 && shrunk.pictureSize.width() >= 120,
                 qPrintable(QString::number(shrunk.pictureSize.width())));
        const QImage box = QImage::fromData(shrunk.bytes, "png");
        QCOMPARE(box.size(), QSize(240, 240));
        const QRect inside(
            QPoint((240 - shrunk.pictureSize.width()) / 2, (240 - shrunk.pictureSize.height()) / 2),
            shrunk.pictureSize);
        for (const QPoint p : {inside.center(), inside.topLeft(), inside.bottomRight()})
            QCOMPARE(qAlpha(box.pixel(p)), 255);
        for (const QPoint p : {inside.topLeft() - QPoint(1, 0), inside.bottomRight() + QPoint(1, 0),
                               inside.center() - QPoint(0, inside.height() / 2 + 1)})
            QCOMPARE(qAlpha(box.pixel(p)), 0);
        // Telegram takes a still WebP; an animation goes out as its first frame.
        const QByteArray gif = NoiseGif(QSize(200, 100), 3);
        const PresetExportResult webp = EncodeForPreset(
            Snapshot(DecodeAnimation(gif).frames.first(), gif), Preset("Telegram 贴纸"), control);
        QVERIFY(webp.saved.ok && webp.firstFrameOnly);
        QCOMPARE(webp.frames, 1);
        QCOMPARE(QImage::fromData(webp.bytes, "webp").size(), QSize(512, 256));
    }

    void stickerIsExactWhereTheLimitAllows_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("room for it") << qint64(512'000) << true;
        QTest::newRow("tight: the best lossy file that fits") << qint64(40'000) << false;
    }

    void stickerIsExactWhereTheLimitAllows()
    {
        // Grain, which a lossy file at any quality blurs: under the limit it goes out exact.
        QFETCH(qint64, limit);
        QFETCH(bool, lossless);
        QImage grain(512, 256, QImage::Format_RGB32);
        QRandomGenerator random(11);
        for (int y = 0; y < grain.height(); ++y)
            for (int x = 0; x < grain.width(); ++x) {
                const int v = 60 + x / 4 + int(random.bounded(24));
                grain.setPixel(x, y, qRgb(v, v / 2 + 40, 200 - v / 2));
            }
        ExportPreset sticker = Preset("Telegram 贴纸");
        sticker.byteLimit = limit;
        AnimationExportControl control;
        const PresetExportResult result = EncodeForPreset(Snapshot(grain, {}), sticker, control);
        QVERIFY(result.saved.ok);
        QVERIFY(result.bytes.size() <= limit);
        QCOMPARE(result.bytes.mid(12, 4) == "VP8L", lossless);
        const QImage read = QImage::fromData(result.bytes, "webp");
        QCOMPARE(read.size(), QSize(512, 256));
        if (lossless)
            QCOMPARE(read.convertToFormat(QImage::Format_RGB32), grain);
    }
};

QTEST_MAIN(ExportPresetsTest)
#include "tst_export_presets.moc"
