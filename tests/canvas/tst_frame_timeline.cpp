// Time edits of an animation: the arithmetic of speed, reverse and boomerang, the delays read
// from a file's structure, and frames given in a timeline's order.
#include "canvas/decode/PictureDecoder.h"
#include "canvas/timing/FileFrameDelays.h"
#include "canvas/timing/FrameTimeline.h"
#include "canvas/timing/TimeEdit.h"
#include "canvas/timing/TimedFrames.h"
#include "caption/ShownFramesAfterEdit.h"
#include "export/animation/WebpWriter.h"

#include <QtTest>

using namespace mimora;

// Registers the type so that QTest can hold a FrameTimeline in a data column and compare it with
// QCOMPARE.
Q_DECLARE_METATYPE(FrameTimeline)

namespace {

// Frames written as "source:delay".
FrameTimeline Timeline(const QString &text)
{
    FrameTimeline timeline;
    // Tokens are split on spaces, with empty tokens skipped. For example, "0:100 2:50" gives
    // source 0 shown for 100 ms, then source 2 for 50 ms.
    for (const QString &frame : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = frame.split(QLatin1Char(':'));
        timeline.append({parts.at(0).toInt(), parts.at(1).toInt()});
    }
    return timeline;
}

// A GIF whose frame i adds one white dot to the ones before (so frame i has i + 1 dots),
// staying delaysCs[i] hundredths.
QByteArray DotGif(const QList<int> &delaysCs)
{
    // Writes the low byte first, since GIF stores its 16-bit fields little-endian.
    const auto u16 = [](QByteArray &out, int value) {
        out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    };
    QByteArray gif("GIF89a");
    u16(gif, 16);
    u16(gif, 16);
    gif.append("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < delaysCs.size(); ++i) {
        gif.append("\x21\xf9\x04\x04", 4);
        // The frame's delay is written in hundredths of a second, so a 25 here is expected to play
        // as 250 ms.
        u16(gif, delaysCs.at(i));
        gif.append("\x00\x00", 2);
        gif.append(char(0x2C));
        // Frame i's single pixel goes at column i % 16, row i / 16. The 16 × 16 screen therefore
        // holds up to 256 distinct dots.
        u16(gif, i % 16);
        u16(gif, i / 16);
        u16(gif, 1);
        u16(gif, 1);
        gif.append(char(0));
        gif.append("\x02\x02\x4c\x01\x00", 5);
    }
    return gif.append(char(0x3B));
}

// Counts pixels brighter than mid-gray. Since frame i shows i + 1 dots, the count minus one
// identifies which frame of the file was decoded.
int WhiteDots(const QImage &frame)
{
    int dots = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            dots += qGray(frame.pixel(x, y)) > 128;
    return dots;
}

// The file's frames in the order they are asked for: which frame each was, and its delay.
FrameTimeline Played(TimedFrames &frames, const QList<int> &order)
{
    // Stops at the first index that frame() cannot give. A failure then shows up as a timeline
    // shorter than the expected one rather than as a crash.
    FrameTimeline played;
    for (int index : order) {
        std::optional<PictureFrame> frame = frames.frame(index);
        if (!frame)
            break;
        played.append({WhiteDots(frame->image) - 1, frame->delayMs});
    }
    return played;
}

std::unique_ptr<TimedFrames> Timed(const QByteArray &file, FrameTimeline timeline,
                                   qint64 budget = TimedFrames::kBudgetBytes)
{
    // Returns null for input that does not decode or that decodes to a still picture. The caller's
    // QVERIFY then fails cleanly.
    std::optional<DecodedPicture> picture = DecodePicture(file);
    if (!picture || !picture->animation)
        return nullptr;
    return std::make_unique<TimedFrames>(std::move(picture->animation), std::move(picture->first),
                                         std::move(timeline), budget);
}

} // namespace

class FrameTimelineTest : public QObject
{
    Q_OBJECT
private slots:
    void speedScalesTheWholeAndMergesShortFrames_data();
    void speedScalesTheWholeAndMergesShortFrames();
    void reverseAndBoomerang_data();
    void reverseAndBoomerang();
    void captionsKeepTheirPicturesThroughEdits_data();
    void captionsKeepTheirPicturesThroughEdits();
    void delaysReadFromTheFileAreTheDecodersOwn();
    void framesComeInTheTimelinesOrder();
    void aBudgetForOneFrameStillPlaysBackwards();
};

void FrameTimelineTest::speedScalesTheWholeAndMergesShortFrames_data()
{
    QTest::addColumn<FrameTimeline>("before");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<FrameTimeline>("after");
    // Speed is numerator / denominator, so each delay is multiplied by denominator / numerator:
    // 100 ms at 2 / 1 becomes 50.
    QTest::newRow("twice as fast")
        << Timeline("0:100 1:200 2:300") << 2 << 1 << Timeline("0:50 1:100 2:150");
    QTest::newRow("half as fast") << Timeline("0:100 1:200 2:300") << 1 << 2
                                  << Timeline("0:200 1:400 2:600");
    // Rounded on the running time: 3 × 33.3 ms lasts 100 ms, not 99.
    QTest::newRow("thirds on the running time")
        << Timeline("0:50 1:50 2:50") << 3 << 2 << Timeline("0:33 1:34 2:33");
    // 30 × 4 / 3 = 40 for every frame.
    QTest::newRow("three quarters")
        << Timeline("0:30 1:30 2:30 3:30") << 3 << 4 << Timeline("0:40 1:40 2:40 3:40");
    // 30 ms at 2× is 15 ms, under the floor: pairs merge, the whole still halves.
    QTest::newRow("merged in pairs")
        << Timeline("0:30 1:30 2:30 3:30") << 2 << 1 << Timeline("0:30 2:30");
    // 25 ms at 2×: 12.5 ms each; a group ends once it reaches 20 ms.
    QTest::newRow("merged unevenly")
        << Timeline("0:25 1:25 2:25 3:25 4:25 5:25") << 2 << 1 << Timeline("0:25 2:25 4:25");
    // A short last frame joins the one before, so the total holds.
    QTest::newRow("short end joins the frame before")
        << Timeline("0:100 1:100 2:30") << 2 << 1 << Timeline("0:50 1:65");
    // Everything within one frame's time: two frames still play.
    QTest::newRow("never fewer than two frames")
        << Timeline("0:15 1:15") << 2 << 1 << Timeline("0:20 1:20");
    // 40 ms at 2× is 20 ms, exactly the floor, so nothing merges and the reordered sources keep
    // their order.
    QTest::newRow("a reordered timeline keeps its frames")
        << Timeline("3:40 2:40 1:40") << 2 << 1 << Timeline("3:20 2:20 1:20");
    // A single frame is returned unchanged whatever the speed.
    QTest::newRow("one frame is no animation") << Timeline("0:100") << 2 << 1 << Timeline("0:100");
}

void FrameTimelineTest::speedScalesTheWholeAndMergesShortFrames()
{
    QFETCH(FrameTimeline, before);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(FrameTimeline, after);
    const FrameTimeline got = ChangeSpeed(before, numerator, denominator);
    QCOMPARE(got, after);
    // The floor applies to every frame of the result, except when the result is a single frame.
    for (const TimedFrame &frame : got)
        QVERIFY(frame.delayMs >= kShortestDelayMs || got.size() == 1);
}

void FrameTimelineTest::reverseAndBoomerang_data()
{
    QTest::addColumn<FrameTimeline>("before");
    QTest::addColumn<int>("kind");
    QTest::addColumn<FrameTimeline>("after");
    // The kinds travel through the data table as ints and are cast back to TimeEdit::Kind when
    // applied.
    const int reverse = int(TimeEdit::Kind::Reverse);
    const int boomerang = int(TimeEdit::Kind::Boomerang);
    QTest::newRow("reversed, each frame keeps its delay")
        << Timeline("0:10 1:20 2:30") << reverse << Timeline("2:30 1:20 0:10");
    // It plays forward and back, but without a second copy of the last frame and with the first
    // frame left for the loop to repeat. Four frames become six: 0 1 2 3 2 1.
    QTest::newRow("boomerang shows neither end twice")
        << Timeline("0:10 1:20 2:30 3:40") << boomerang
        << Timeline("0:10 1:20 2:30 3:40 2:30 1:20");
    // With two frames the return leg has no inner frames to add, so the timeline is unchanged.
    QTest::newRow("boomerang of two frames is the same two")
        << Timeline("0:10 1:20") << boomerang << Timeline("0:10 1:20");
    QTest::newRow("boomerang of a reversed timeline")
        << Timeline("2:30 1:20 0:10") << boomerang << Timeline("2:30 1:20 0:10 1:20");
}

void FrameTimelineTest::reverseAndBoomerang()
{
    QFETCH(FrameTimeline, before);
    QFETCH(int, kind);
    QFETCH(FrameTimeline, after);
    QCOMPARE(ApplyTimeEdit(before, {TimeEdit::Kind(kind)}), after);
}

void FrameTimelineTest::captionsKeepTheirPicturesThroughEdits_data()
{
    QTest::addColumn<FrameTimeline>("before");
    // Indexes 2 and above map to kSpeeds[edit − 2]. The row names give the speed each index stands
    // for.
    QTest::addColumn<int>("edit"); // 0 reverse, 1 boomerang, else the index in kSpeeds + 2
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("firstAfter");
    QTest::addColumn<int>("lastAfter");
    const FrameTimeline six = Timeline("0:100 1:100 2:100 3:100 4:100 5:100");
    const int end = ShownFrames::kToTheEnd;
    // Reversing six frames puts source s at position 5 − s. Sources 1 and 2 therefore land at
    // positions 4 and 3, shown as 3 to 4.
    QTest::newRow("reversed") << six << 0 << 1 << 2 << 3 << 4;
    QTest::newRow("reversed, up to the end") << six << 0 << 2 << end << 0 << 3;
    QTest::newRow("reversed, last beyond the end") << six << 0 << 2 << 9 << 0 << 3;
    QTest::newRow("reversed, every frame") << six << 0 << 0 << end << 0 << end;
    QTest::newRow("boomerang, before the turn") << six << 1 << 1 << 2 << 1 << 2;
    // The boomerang of six is 0 1 2 3 4 5 4 3 2 1. Sources 3 to 5 run from position 3 to 7, which
    // is the forward run plus its way back.
    QTest::newRow("boomerang, to the turn and back") << six << 1 << 3 << 5 << 3 << 7;
    // Sources 2 to 5 span positions 2 to 8. Position 9 is excluded because it shows source 1,
    // which was not in the range.
    QTest::newRow("boomerang, up to the end") << six << 1 << 2 << end << 2 << 8;
    QTest::newRow("boomerang, every frame") << six << 1 << 0 << end << 0 << end;
    QTest::newRow("2×, nothing merged") << six << 5 << 2 << 3 << 2 << 3;
    // At 2× each 20 ms frame would last 10 ms, so pairs merge into sources 0, 2 and 4. Source 3
    // falls inside the merged frame at position 1.
    QTest::newRow("2×, frames merged")
        << Timeline("0:20 1:20 2:20 3:20 4:20 5:20") << 5 << 3 << 3 << 1 << 1;
    QTest::newRow("0.5×, up to the end") << six << 2 << 1 << end << 1 << end;
    // A range lying wholly beyond the animation is passed through unchanged.
    QTest::newRow("frames beyond the animation") << six << 0 << 7 << 8 << 7 << 8;
}

void FrameTimelineTest::captionsKeepTheirPicturesThroughEdits()
{
    QFETCH(FrameTimeline, before);
    QFETCH(int, edit);
    QFETCH(int, first);
    QFETCH(int, last);
    const TimeEdit timeEdit = edit == 0   ? TimeEdit{TimeEdit::Kind::Reverse}
                              : edit == 1 ? TimeEdit{TimeEdit::Kind::Boomerang}
                                          : kSpeeds[edit - 2];
    const FrameTimeline after = ApplyTimeEdit(before, timeEdit);
    const ShownFrames shown = ShownFramesAfterEdit({first, last}, before, after, timeEdit);
    QTEST(shown.first, "firstAfter");
    QTEST(shown.last, "lastAfter");
    // Where the caption still shows within the animation, it shows on the same pictures.
    if (first < before.size() && last != ShownFrames::kToTheEnd && last < before.size() &&
        timeEdit.kind != TimeEdit::Kind::Speed) {
        // Speed edits are left out of this check because merging removes sources: in the merged 2×
        // row, source 3 has no frame of its own.
        QSet<int> sourcesBefore, sourcesAfter;
        for (int i = first; i <= last; ++i)
            sourcesBefore.insert(before.at(i).source);
        for (int i = shown.first; i <= shown.last; ++i)
            sourcesAfter.insert(after.at(i).source);
        QCOMPARE(sourcesAfter, sourcesBefore);
    }
}

void FrameTimelineTest::delaysReadFromTheFileAreTheDecodersOwn()
{
    // 0 and 1 hundredths play as a tenth of a second, as the decoder says.
    const QByteArray gif = DotGif({7, 1, 25, 0, 300});
    QCOMPARE(FileFrameDelays(gif, 5), QList<int>({70, 100, 250, 100, 3000}));
    // An empty timeline means the file's own order. This checks that frames played through
    // TimedFrames carry the same delays that FileFrameDelays reads.
    std::unique_ptr<TimedFrames> frames = Timed(gif, {});
    QVERIFY(frames);
    QCOMPARE(Played(*frames, {0, 1, 2, 3, 4}), Timeline("0:70 1:100 2:250 3:100 4:3000"));

    QByteArray webp;
    {
        // The writer hands its output to this callback piece by piece. Returning true lets it
        // continue, so the whole file ends up in webp.
        WebpWriter writer(QSize(8, 8), -1, [&webp](const char *data, qsizetype n) {
            webp.append(data, n);
            return true;
        });
        const QList<int> delays{40, 120, 360};
        for (int i = 0; i < delays.size(); ++i) {
            QImage frame(8, 8, QImage::Format_RGB32);
            // Each frame gets a different red, so the three frames differ in content.
            frame.fill(QColor(i * 100, 0, 0));
            QVERIFY(writer.add(frame, delays.at(i)));
        }
        QVERIFY(writer.finish());
    }
    QCOMPARE(FileFrameDelays(webp, 3), QList<int>({40, 120, 360}));
    // Bytes that are not a picture yield an empty list rather than guessed delays.
    QVERIFY(FileFrameDelays(QByteArray("not a picture at all"), 3).isEmpty());
}

void FrameTimelineTest::framesComeInTheTimelinesOrder()
{
    const QByteArray gif = DotGif({10, 20, 30, 40, 50});
    const FrameTimeline file = TimelineOf(FileFrameDelays(gif, 5));
    // Five frames reversed give 4 3 2 1 0, and the boomerang adds 1 2 3 to make the eight frames
    // counted below.
    const FrameTimeline edited = Boomerang(Reversed(file));
    std::unique_ptr<TimedFrames> frames = Timed(gif, edited);
    QVERIFY(frames);
    QCOMPARE(frames->frameCount(), 8);
    // Two turns, and a jump back: what is shown is always the frame the timeline names.
    const QList<int> order{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 3, 0};
    FrameTimeline expected;
    for (int index : order)
        expected.append(edited.at(index));
    QCOMPARE(Played(*frames, order), expected);

    // Back to the file's own order.
    frames->setTimeline({});
    QCOMPARE(Played(*frames, {0, 1, 2, 3, 4}), file);
}

void FrameTimelineTest::aBudgetForOneFrameStillPlaysBackwards()
{
    const QByteArray gif = DotGif({10, 10, 10, 10, 10, 10, 10});
    const FrameTimeline reversed = Reversed(TimelineOf(FileFrameDelays(gif, 7)));
    // A budget of 1 byte holds no frame's pixels, yet every frame of the reversed order still
    // comes back, including the wrap from the last position to source 6. The 10 hundredths play as
    // 100 ms.
    std::unique_ptr<TimedFrames> frames = Timed(gif, reversed, 1);
    QVERIFY(frames);
    QCOMPARE(Played(*frames, {0, 1, 2, 3, 4, 5, 6, 0}),
             Timeline("6:100 5:100 4:100 3:100 2:100 1:100 0:100 6:100"));
}

QTEST_GUILESS_MAIN(FrameTimelineTest)
#include "tst_frame_timeline.moc"
