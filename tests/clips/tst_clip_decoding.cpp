/*
 * Builds real video files at test time from the counter-frame fixture and GStreamer's encoders,
 * probes them with ProbeVideo, decodes ranges with DecodeVideoRange and LoadVideoClip, and reads
 * each delivered frame's counter back to see which source frames came, at what size and rate.
 * initTestCase checks the temporary folder that every video is written into, and a test skips when
 * this machine's GStreamer lacks an element it needs. Damaged files are made by cutting or
 * overwriting a generated MP4 and must be refused by ProbeVideo with a problem text. A generated
 * GIF checks that a part of an animation keeps the source's frames and delays.
 */
#include "../decode/DotAnimation.h"
#include "ClipFixture.h"
#include "canvas/clips/AnimationClip.h"
#include "canvas/clips/ClipLoad.h"
#include "canvas/clips/VideoClip.h"
#include "canvas/decode/AnimationFrames.h"
#include "canvas/decode/PictureDecoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mimora;
using namespace cliptest;

// Decoding real files made here by GStreamer's own encoders: which frames a range gives, at
// what size, and how damaged files are refused.
class ClipDecodingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void probesAndPicksFrames_data();
    void probesAndPicksFrames();
    void loadsAnAnimationWithinTheBudget();
    void refusesDamagedFiles();
    void cutsAPartOfAnAnimation();

private:
    QTemporaryDir m_folder;
    QString m_h264;
};

namespace {

// One fixture video: the row name, the file name inside the temporary folder, the GStreamer
// elements that must exist, and the encoder fragment handed to MakeCounterVideo.
struct Codec
{
    const char *name;
    const char *file;
    QStringList elements;
    const char *encoder;
};

// probesAndPicksFrames runs once per entry, while loadsAnAnimationWithinTheBudget and
// refusesDamagedFiles use only the first, H.264 in MP4.
const Codec kCodecs[] = {
    {"h264 mp4",
     "h264.mp4",
     {"openh264enc", "mp4mux", "avdec_h264"},
     "openh264enc bitrate=2000000 ! h264parse ! mp4mux"},
    {"vp9 webm", "vp9.webm", {"vp9enc", "webmmux"}, "vp9enc deadline=1 cpu-used=8 ! webmmux"},
    {"mjpeg mkv", "mjpeg.mkv", {"jpegenc", "matroskamux"}, "jpegenc ! matroskamux"},
    {"vp8 webm", "vp8.webm", {"vp8enc", "webmmux"}, "vp8enc deadline=1 ! webmmux"},
    {"h264 mov",
     "h264.mov",
     {"openh264enc", "qtmux"},
     "openh264enc bitrate=2000000 ! h264parse ! qtmux"},
    // A sound track beside the picture: only the video stream is decoded.
    {"h264 and aac mp4",
     "sound.mp4",
     {"openh264enc", "mp4mux", "avenc_aac", "audiotestsrc"},
     "openh264enc bitrate=2000000 ! h264parse ! mux. audiotestsrc num-buffers=100 ! "
     "audioconvert ! avenc_aac ! mp4mux name=mux"},
};

// Decodes a range and returns one value per delivered frame: its counter, -1 when a block is
// unreadable, or -2 when the frame is not the requested size, so a wrong size shows up in the
// compared vector. A decoding problem is only logged and appears as a short or empty vector.
std::vector<int> Decoded(const QString &path, const ClipInfo &info, ClipRange range, int rate,
                         QSize size)
{
    std::vector<int> counters;
    // Never set here, so decoding runs to the end of the range.
    std::atomic_bool cancelled = false;
    const QString problem = DecodeVideoRange(
        QFile::encodeName(path), info, range, rate, size, 1000,
        [&](const QImage &frame) {
            if (frame.size() != size)
                counters.push_back(-2);
            else
                counters.push_back(ReadCounter(frame));
            return true;
        },
        cancelled);
    if (!problem.isEmpty())
        qWarning() << problem;
    return counters;
}

// The numbers first, first + step, and so on, count of them; Sequence(30, 15, 2) gives 30, 32,
// ..., 58.
std::vector<int> Sequence(int first, int count, int step = 1)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(first + i * step);
    return numbers;
}

} // namespace

void ClipDecodingTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void ClipDecodingTest::probesAndPicksFrames_data()
{
    QTest::addColumn<int>("codec");
    for (int i = 0; i < int(std::size(kCodecs)); ++i)
        QTest::newRow(kCodecs[i].name) << i;
}

void ClipDecodingTest::probesAndPicksFrames()
{
    QFETCH(int, codec);
    const Codec &c = kCodecs[codec];
    if (!HaveElements(c.elements))
        QSKIP("this machine's GStreamer lacks an element the fixture needs");
    const QString path = MakeCounterVideo(m_folder.path(), QString::fromLatin1(c.file),
                                          QString::fromLatin1(c.encoder));
    QVERIFY(!path.isEmpty());

    QString problem;
    const std::optional<ProbedVideo> video = ProbeVideo(QFile::encodeName(path), &problem);
    QVERIFY2(video, qPrintable(problem));
    // MakeCounterVideo's defaults make 100 frames of 320 x 240 at 10 fps, and frame 0 shows the
    // counter 0.
    QCOMPARE(video->info.size, QSize(320, 240));
    QCOMPARE(video->info.frameRate, 10.0);
    QCOMPARE(video->info.frameCount, 100);
    QCOMPARE(ReadCounter(video->firstFrame), 0);

    const QSize small(160, 120);
    // The range is inclusive at both ends, so 30 to 59 at the source's own 10 fps gives its 30
    // frames, here halved in size.
    QCOMPARE(Decoded(path, video->info, {30, 59}, 10, small), Sequence(30, 30));
    // At 5 fps every second source frame is taken. In the 25 fps case below the range's 0.5 s
    // gives 13 frames, and the last ones, past 0.4 s, stay at frame 4, the range's end.
    QCOMPARE(Decoded(path, video->info, {30, 59}, 5, small), Sequence(30, 15, 2));
    // Faster than the source: each frame is the source frame nearest its time (0, 0.04, ...).
    QCOMPARE(Decoded(path, video->info, {0, 4}, 25, small),
             (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4}));
    // The last frames of the file, to its very end.
    QCOMPARE(Decoded(path, video->info, {90, 99}, 10, small), Sequence(90, 10));
}

void ClipDecodingTest::loadsAnAnimationWithinTheBudget()
{
    if (!HaveElements({kCodecs[0].elements}))
        QSKIP("no H.264 encoder for the fixture");
    const QString path = MakeCounterVideo(m_folder.path(), QStringLiteral("load.mp4"),
                                          QString::fromLatin1(kCodecs[0].encoder));
    QVERIFY(!path.isEmpty());
    QString problem;
    const std::optional<ProbedVideo> video = ProbeVideo(QFile::encodeName(path), &problem);
    QVERIFY(video);

    // The 240 brings the 320 x 240 source down to 240 x 180 frames, as checked below.
    ClipRequest request{video->file, video->info, {30, 59}, 10, 240};
    int lastDone = 0;
    int lastTotal = 0;
    std::atomic_bool cancelled = false;
    LoadResult whole = LoadVideoClip(
        request, [&](int done, int total) { lastDone = done, lastTotal = total; }, cancelled);
    QVERIFY(whole.picture);
    QVERIFY(whole.problem.isEmpty());
    QCOMPARE(lastDone, 30);
    QCOMPARE(lastTotal, 30);
    QCOMPARE(whole.picture->decoded.size, QSize(240, 180));
    QCOMPARE(whole.picture->decoded.frameCount(), 30);
    QCOMPARE(ReadCounter(whole.picture->decoded.first.image), 30);
    // Each frame lasts 1000 / 10 fps = 100 ms.
    QCOMPARE(whole.picture->decoded.first.delayMs, 100);
    QCOMPARE(whole.picture->sourceFile, video->file);

    // Twelve frames' worth of budget: the first twelve come, and the load says so.
    request.budget = qint64(240) * 180 * 4 * 12;
    LoadResult cut = LoadVideoClip(request, {}, cancelled);
    QVERIFY(cut.picture);
    QCOMPARE(cut.picture->decoded.frameCount(), 12);
    // A cut load still returns a picture, with a problem text that names the twelve frames kept.
    QVERIFY(cut.problem.contains(QStringLiteral("12 帧")));

    // Cancelled at the fifth frame: nothing at all.
    LoadResult stopped = LoadVideoClip(
        request, [&](int done, int) { cancelled = done >= 5; }, cancelled);
    QVERIFY(!stopped.picture);
    QVERIFY(stopped.problem.isEmpty());
}

void ClipDecodingTest::refusesDamagedFiles()
{
    if (!HaveElements({kCodecs[0].elements}))
        QSKIP("no H.264 encoder for the fixture");
    const QString path = MakeCounterVideo(m_folder.path(), QStringLiteral("whole.mp4"),
                                          QString::fromLatin1(kCodecs[0].encoder));
    QFile whole(path);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();

    // Writes the content over one file, emptied each time, and is true only when ProbeVideo
    // refuses it and fills in a problem; a file that cannot be opened counts as not refused, so
    // the check fails.
    const auto refused = [this](const QByteArray &content) {
        const QString damaged = m_folder.filePath(QStringLiteral("damaged"));
        QFile file(damaged);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(content);
        file.close();
        QString problem;
        return !ProbeVideo(QFile::encodeName(damaged), &problem) && !problem.isEmpty();
    };
    QVERIFY(refused(bytes.left(40)));               // the header alone
    QVERIFY(refused(bytes.left(bytes.size() / 3))); // cut short
    QByteArray scrambled = bytes;                   // the boxes' insides overwritten
    // From byte 48 on, every third byte becomes the low byte of i * 7, leaving the first 48 bytes
    // as encoded.
    for (qsizetype i = 48; i < scrambled.size(); i += 3)
        scrambled[i] = char(i * 7);
    QVERIFY(refused(scrambled));
    QVERIFY(refused("plain text, named like a video\n"));
}

void ClipDecodingTest::cutsAPartOfAnAnimation()
{
    // A GIF of 8 frames of 16 x 12, each a dot in its own place, 70 ms each.
    const QByteArray gif = DotAnimation(16, 12, 8, 7);
    const std::optional<ProbedAnimation> animation = ProbeAnimation(gif);
    QVERIFY(animation);
    QCOMPARE(animation->delaysMs, std::vector<int>(8, 70));
    // Frames 2 to 4 inclusive: 3 × 70 ms = 0.21 s.
    QCOMPARE(AnimationRangeSeconds(animation->delaysMs, {2, 4}), 0.21);

    std::atomic_bool cancelled = false;
    LoadResult part = LoadAnimationPart(gif, {2, 4}, {}, cancelled);
    QVERIFY(part.picture);
    DecodedPicture &cut = part.picture->decoded;
    QCOMPARE(cut.frameCount(), 3);
    QCOMPARE(cut.size, QSize(16, 12));
    // The part's frames are the source's frames 2, 3 and 4, pixel for pixel, with their delays.
    const std::optional<DecodedPicture> whole = DecodePicture(gif);
    // The whole GIF's frames in order: the first, then seven more from next().
    std::vector<QImage> source{whole->first.image};
    for (int i = 1; i < 8; ++i)
        source.push_back(whole->animation->next()->image);
    QCOMPARE(cut.first.image, source[2]);
    QCOMPARE(cut.first.delayMs, 70);
    QCOMPARE(cut.animation->next()->image, source[3]);
    QCOMPARE(cut.animation->next()->image, source[4]);

    QVERIFY(!ProbeAnimation(QByteArray("not a picture")));
}

QTEST_GUILESS_MAIN(ClipDecodingTest)
#include "tst_clip_decoding.moc"
