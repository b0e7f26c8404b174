/*
 * Checks the rules behind video clips without decoding anything: which container a file's first
 * bytes show, how many frames and which whole-millisecond delays a range gets at a target rate,
 * how frames are scaled, how many fit a memory budget, and how ranges are clamped to a file. The
 * container heads are built by hand: Box writes an ISO base media box and Ebml an EBML header
 * carrying a DocType. Each head is also tried at every shorter length, which must give the same
 * container or none.
 */
#include "canvas/clips/ClipFrames.h"
#include "canvas/clips/VideoFormat.h"

#include <QTest>

using namespace mimora;

Q_DECLARE_METATYPE(mimora::VideoContainer)

class ClipRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void recognisesContainers_data();
    void recognisesContainers();
    void frameCountsAndDelays_data();
    void frameCountsAndDelays();
    void frameSizes_data();
    void frameSizes();
    void budgetAndBounds();
};

namespace {

// A 32-bit big-endian length, the four-character type and the body; the length is 8 plus the
// body's size unless size is nonzero, as in "box too small", where 4 is below the 8-byte header
// itself.
QByteArray Box(const char *type, const QByteArray &body, quint32 size = 0)
{
    QByteArray box;
    const quint32 length = size ? size : quint32(8 + body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        box.append(char(length >> shift));
    return box + type + body;
}

// Fixed leading bytes, then the DocType's length as a one-byte size with its top bit set, which
// holds lengths up to 127, the DocType text and 20 zero bytes of padding.
QByteArray Ebml(const QByteArray &docType)
{
    return QByteArrayLiteral("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81\x01\x42\x82") +
           char(0x80 | docType.size()) + docType + QByteArray(20, '\0');
}

} // namespace

void ClipRulesTest::recognisesContainers_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<VideoContainer>("container");
    QTest::newRow("mp4") << Box("ftyp", "isom" + QByteArray(4, '\0') + "isomavc1")
                         << VideoContainer::Mp4;
    QTest::newRow("mov") << Box("ftyp", "qt  " + QByteArray(4, '\0') + "qt  ")
                         << VideoContainer::QuickTime;
    // A moov box with no ftyp before it is still taken for QuickTime.
    QTest::newRow("old mov") << Box("moov", QByteArray(32, 'x')) << VideoContainer::QuickTime;
    // An ftyp box with these brands marks a still-image file, so it is not a video.
    QTest::newRow("heic still") << Box("ftyp", "heic" + QByteArray(4, '\0') + "mif1")
                                << VideoContainer::None;
    QTest::newRow("avif still") << Box("ftyp", "avif" + QByteArray(4, '\0') + "mif1")
                                << VideoContainer::None;
    QTest::newRow("box too small")
        << Box("ftyp", "isom" + QByteArray(8, '\0'), 4) << VideoContainer::None;
    QTest::newRow("webm") << Ebml("webm") << VideoContainer::WebM;
    QTest::newRow("mkv") << Ebml("matroska") << VideoContainer::Matroska;
    QTest::newRow("other ebml") << Ebml("xdoc") << VideoContainer::None;
    // Eighteen bytes end two bytes into "matroska", so the DocType cannot be read.
    QTest::newRow("ebml cut short") << Ebml("matroska").left(18) << VideoContainer::None;
    QTest::newRow("text named .mp4")
        << QByteArray("hello, this is not a video at all\n") << VideoContainer::None;
    QTest::newRow("empty") << QByteArray() << VideoContainer::None;
    // The length is given because the literal holds zero bytes.
    QTest::newRow("gif") << QByteArray("GIF89a\x10\0\x10\0\0\0\0", 13) << VideoContainer::None;
}

void ClipRulesTest::recognisesContainers()
{
    QFETCH(QByteArray, head);
    QFETCH(VideoContainer, container);
    QCOMPARE(RecogniseVideo(head), container);
    // However much of the head is there, a shorter one is never taken for another container.
    for (int length = 0; length < head.size(); ++length) {
        const VideoContainer part = RecogniseVideo(head.left(length));
        QVERIFY(part == VideoContainer::None || part == container);
    }
}

void ClipRulesTest::frameCountsAndDelays_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("sourceRate");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("count");
    QTest::newRow("30 of 10 fps at 10") << 30 << 59 << 10.0 << 10 << 30;
    QTest::newRow("3 s of 30 fps at 10") << 90 << 179 << 30.0 << 10 << 30;
    QTest::newRow("3 s at 8") << 30 << 59 << 10.0 << 8 << 24;
    QTest::newRow("part frame rounds up") << 0 << 28 << 10.0 << 10 << 29;
    // 30 frames at 29.97 fps last 1.001 s, which at 15 fps is 15.015 frames, rounded up to 16.
    QTest::newRow("ntsc 29.97, 1 s at 15") << 0 << 29 << 29.97 << 15 << 16;
    QTest::newRow("one frame") << 5 << 5 << 25.0 << 25 << 1;
    // A range shorter than one output frame still gives one frame: 1/60 s at 5 fps is 0.083
    // frames.
    QTest::newRow("shorter than a frame") << 5 << 5 << 60.0 << 5 << 1;
}

void ClipRulesTest::frameCountsAndDelays()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(double, sourceRate);
    QFETCH(int, rate);
    QFETCH(int, count);
    QCOMPARE(ClipFrameCount({first, last}, sourceRate, rate), count);
    // Delays are whole milliseconds that add up to the frames' time without drifting.
    int total = 0;
    for (int i = 0; i < count; ++i) {
        // At 15 fps each delay is 66 or 67 ms, and the sixteen of the NTSC row must total 1067,
        // within half a millisecond of 1066.67.
        const int delay = ClipFrameDelayMs(i, rate);
        QVERIFY(delay == 1000 / rate || delay == 1000 / rate + 1);
        total += delay;
    }
    QVERIFY(qAbs(total - count * 1000.0 / rate) <= 0.5);
}

void ClipRulesTest::frameSizes_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("longSide");
    QTest::addColumn<QSize>("size");
    // The long side becomes 480 and the other keeps the ratio: 1080 × 480 / 1920 = 270.
    QTest::newRow("1080p to 480") << QSize(1920, 1080) << 480 << QSize(480, 270);
    QTest::newRow("portrait") << QSize(1080, 1920) << 480 << QSize(270, 480);
    QTest::newRow("never enlarged") << QSize(320, 240) << 480 << QSize(320, 240);
    // 2 × 480 / 4000 is 0.24 pixels, kept at 1.
    QTest::newRow("thin strip keeps a pixel") << QSize(4000, 2) << 480 << QSize(480, 1);
    // No source size gives no frame size.
    QTest::newRow("no source") << QSize() << 480 << QSize();
}

void ClipRulesTest::frameSizes()
{
    QFETCH(QSize, source);
    QFETCH(int, longSide);
    QFETCH(QSize, size);
    QCOMPARE(ClipFrameSize(source, longSide), size);
}

void ClipRulesTest::budgetAndBounds()
{
    // 480 x 270 frames: 518,400 bytes each.
    QCOMPARE(FramesWithinBudget({480, 270}, qint64(518'400) * 30), 30);
    // Only whole frames count, so one byte short of 30 frames gives 29.
    QCOMPARE(FramesWithinBudget({480, 270}, qint64(518'400) * 30 - 1), 29);
    // A single 30000 x 30000 frame far exceeds 1 MiB, yet at least one frame is always allowed.
    QCOMPARE(FramesWithinBudget({30000, 30000}, 1 << 20), 1);
    // Clamped to the file's 100 frames, 0 to 99.
    QCOMPARE(BoundedRange({-5, 500}, 100).first, 0);
    QCOMPARE(BoundedRange({-5, 500}, 100).last, 99);
    // A reversed range keeps its first frame, and its last is raised to match.
    QCOMPARE(BoundedRange({60, 30}, 100).last, 60);
    // Frame 30 at 10 fps starts 3 s in: 3,000,000,000 ns.
    QCOMPARE(SourceFrameTimeNs(30, 10), qint64(3'000'000'000));
    // Frames 30 to 59 inclusive are 30 frames, 3.0 s at 10 fps.
    QCOMPARE(RangeSeconds({30, 59}, 10), 3.0);
}

QTEST_GUILESS_MAIN(ClipRulesTest)
#include "tst_clip_rules.moc"
