/*
 * Checks the GIF LZW encoder and GifWriter by reading their output two ways: with LzwDecode,
 * written independently of the encoder, and with Qt's reader through DecodeAnimation. Pattern
 * makes index data, Frame and Paint build IndexedFrames, Write runs frames through a GifWriter
 * into memory, and ImageDescriptors walks the written file to read each frame's rectangle and
 * local table size. The tests cover exact round trips at every bit depth under both
 * full-dictionary policies, lossy encoding that stays within its colour tolerance while shrinking,
 * frames reusing the global table, and lossy animations staying close to exact ones on screen.
 */
#include "export/animation/gif/GifWriter.h"
#include "export/animation/gif/LzwEncoder.h"

#include "DecodedAnimation.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace mimora;

namespace {

// A decoder written from the format's description alone, so the encoder is not checked
// against itself: codes read least significant bit first, the width grows when the next
// free code reaches it, a clear code starts over. Counts the clear codes it meets.
struct Unpacked
{
    // Decoded palette indices, joined in stream order.
    std::vector<std::uint8_t> indices;
    // How many clear codes were read; the tests use it to tell whether the dictionary filled up.
    int clears = 0;
    // True only once the end code is read; it stays false if the data runs out or an impossible
    // code stops decoding.
    bool ended = false;
};

// Decodes a bare LZW code stream, without GIF sub-block lengths. For example, minCodeSize 2 gives
// clear code 4, end code 5 and a first code width of 3 bits.
Unpacked LzwDecode(const std::vector<std::uint8_t> &data, int minCodeSize)
{
    Unpacked out;
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<std::vector<std::uint8_t>> table;
    int width = minCodeSize + 1;
    std::vector<std::uint8_t> previous;
    bool hasPrevious = false;
    std::size_t bit = 0;
    const auto reset = [&] {
        // The table holds the root strings 0..clear-1 plus empty slots for the clear and end
        // codes, so the first learnt string gets code clear + 2.
        table.assign(size_t(clear + 2), {});
        for (int i = 0; i < clear; ++i)
            table[size_t(i)] = {std::uint8_t(i)};
        width = minCodeSize + 1;
        // The first code after a clear has no previous string, so nothing is learnt from it.
        hasPrevious = false;
    };
    reset();
    // Stops when fewer bits remain than one code needs, so padding bits in the last byte are
    // ignored.
    while (bit + size_t(width) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == clear) {
            ++out.clears;
            reset();
            continue;
        }
        if (code == end) {
            out.ended = true;
            break;
        }
        std::vector<std::uint8_t> entry;
        // Checking for an empty entry rejects the clear and end slots, which never hold a string.
        if (code < int(table.size()) && !table[size_t(code)].empty())
            entry = table[size_t(code)];
        else if (code == int(table.size()) && hasPrevious) {
            entry = previous;
            entry.push_back(previous.front());
        } else {
            // Returns with ended still false, so the caller's check on ended fails.
            return out; // a code the encoder could not have sent
        }
        // Learning stops at 4096 entries (12-bit codes) until the next clear code.
        if (hasPrevious && table.size() < 4096) {
            std::vector<std::uint8_t> learnt = previous;
            learnt.push_back(entry.front());
            table.push_back(std::move(learnt));
        }
        // The width grows once the table fills its current range. For example, with width 3, once
        // the table holds 8 entries the next code is read with 4 bits.
        if (int(table.size()) == (1 << width) && width < 12)
            ++width;
        out.indices.insert(out.indices.end(), entry.begin(), entry.end());
        previous = std::move(entry);
        hasPrevious = true;
    }
    return out;
}

// The seed depends only on bits and count, so two calls with the same arguments return the same
// data; the keep branch relies on this to regenerate its input.
std::vector<std::uint8_t> Pattern(const QString &kind, int bits, int count)
{
    QRandomGenerator random(quint32(bits * 131 + count));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (kind == QLatin1String("random"))
            out[size_t(i)] = std::uint8_t(random.bounded(1 << bits));
        else if (kind == QLatin1String("flat"))
            out[size_t(i)] = std::uint8_t((1 << bits) - 1);
        else // bands of a few colours: long repeats of mixed length
            out[size_t(i)] = std::uint8_t((i / 7 + i / 300) % (1 << bits));
    }
    return out;
}

int ColourDistance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    // Rounding up keeps the tolerance checks strict: a distance of 8.1 counts as 9.
    return int(std::ceil(std::sqrt(double(dr * dr + dg * dg + db * db))));
}

// The frames' image descriptors as written: rectangle and local table size (0: none).
struct Written
{
    QRect rect;
    int localEntries = 0;
};

QList<Written> ImageDescriptors(const QByteArray &gif)
{
    QList<Written> out;
    const auto byte = [&](qsizetype at) { return std::uint8_t(gif[at]); };
    const auto word = [&](qsizetype at) { return byte(at) | byte(at + 1) << 8; };
    // The header and logical screen descriptor take 13 bytes. If bit 0x80 of byte 10 is set, a
    // global table of 3 × 2^(n+1) bytes follows, where n is the low three bits; n = 7 gives 256
    // entries, or 768 bytes.
    qsizetype at = 13;
    if (byte(10) & 0x80)
        at += 3 << ((byte(10) & 7) + 1);
    // Steps over data sub-blocks, each a length byte followed by that many bytes, then past the
    // zero-length terminator.
    const auto skipBlocks = [&] {
        while (at < gif.size() && byte(at) != 0)
            at += byte(at) + 1;
        ++at;
    };
    while (at < gif.size() && byte(at) != 0x3B) {
        // An extension: skip the introducer and its label byte, then its sub-blocks.
        if (byte(at) == 0x21) {
            at += 2;
            skipBlocks();
        } else if (byte(at) == 0x2C) {
            Written w;
            // Left, top, width and height are little-endian 16-bit words.
            w.rect = QRect(word(at + 1), word(at + 3), word(at + 5), word(at + 7));
            const int flags = byte(at + 9);
            w.localEntries = flags & 0x80 ? 1 << ((flags & 7) + 1) : 0;
            // Skips the 10-byte descriptor, the local table and the LZW minimum code size byte,
            // landing on the first sub-block.
            at += 10 + 3 * w.localEntries + 1;
            skipBlocks();
            out.append(w);
        } else {
            // An unexpected byte ends the walk early; the shorter list then fails the tests' frame
            // count checks.
            break;
        }
    }
    return out;
}

// The sink appends every chunk to bytes and always reports success. A failed add or finish yields
// an empty array, so callers check isEmpty.
QByteArray Write(const QList<IndexedFrame> &frames, int lossiness = 0)
{
    QByteArray bytes;
    GifWriter writer(
        frames.first().size, -1,
        [&](const char *data, qsizetype size) {
            bytes.append(data, size);
            return true;
        },
        lossiness);
    for (const IndexedFrame &f : frames)
        if (!writer.add(f))
            return {};
    return writer.finish() ? bytes : QByteArray();
}

IndexedFrame Frame(QSize size, std::vector<QRgb> palette, int transparent, std::uint8_t fill)
{
    IndexedFrame f;
    f.size = size;
    f.palette = std::move(palette);
    f.transparentIndex = transparent;
    f.indices.assign(size_t(size.width() * size.height()), fill);
    // An opaque frame starts out marked changed over its whole area; a frame with a transparent
    // index starts with an empty changed rectangle that grows only through Paint.
    f.changed = transparent < 0 ? QRect(QPoint(0, 0), size) : QRect();
    f.delayMs = 100;
    return f;
}

void Paint(IndexedFrame &f, const QRect &rect, std::uint8_t index)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            f.indices[size_t(y * f.size.width() + x)] = index;
    // Uniting the rectangles leaves changed as the bounding box of everything painted.
    f.changed |= rect;
}

} // namespace

class TestGifLzw : public QObject
{
    Q_OBJECT
private slots:
    void exactRoundTrip_data();
    void exactRoundTrip();
    void lossyStaysWithinItsTolerance();
    void framesShareTheGlobalTableWhenItServes();
    void lossyFramesStayNearTheExactOnes();
};

void TestGifLzw::exactRoundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("keep");
    // 3 kinds × 8 depths × 2 dictionary policies make 48 rows.
    for (const char *kind : {"random", "flat", "bands"})
        for (int bits = 1; bits <= 8; ++bits)
            for (bool keep : {false, true})
                QTest::addRow("%s, %d bits, %s", kind, bits, keep ? "kept" : "started over")
                    << QString::fromLatin1(kind) << bits << keep;
}

void TestGifLzw::exactRoundTrip()
{
    QFETCH(QString, kind);
    QFETCH(int, bits);
    QFETCH(bool, keep);
    // Odd sizes, a stride wider than the row, and enough pixels to fill the dictionary.
    const int width = 301, height = 263, stride = 305;
    std::vector<std::uint8_t> all = Pattern(kind, bits, stride * height);
    // GIF allows no minimum code size below 2, so 1-bit data is coded as if it had 2 bits.
    const int minCodeSize = std::max(2, bits);
    const std::vector<std::uint8_t> codes =
        LzwEncode(all.data(), width, height, stride, minCodeSize, {}, nullptr,
                  keep ? FullDictionary::KeepWhileItPacks : FullDictionary::StartOver);
    const Unpacked decoded = LzwDecode(codes, minCodeSize);
    QVERIFY(decoded.ended);
    // The decoded count must be width × height, with no padding from the stride.
    QCOMPARE(decoded.indices.size(), size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            QCOMPARE(decoded.indices[size_t(y * width + x)], all[size_t(y * stride + x)]);
    if (kind == QLatin1String("random") && !keep)
        QVERIFY2(decoded.clears >= 3, "the dictionary never filled up");
    if (keep && kind != QLatin1String("flat")) {
        // The full dictionary is kept for a while (fewer clears), and on a repeating picture
        // that packs better than starting over.
        std::vector<std::uint8_t> again = Pattern(kind, bits, stride * height);
        const std::vector<std::uint8_t> startedOver =
            LzwEncode(again.data(), width, height, stride, minCodeSize);
        const int clears = LzwDecode(startedOver, minCodeSize).clears;
        // On random data, keeping the full table must mean fewer clears. On bands, if the baseline
        // cleared more than once, keeping must give fewer bytes; otherwise the table never filled,
        // and both streams must be identical.
        if (kind == QLatin1String("random"))
            QVERIFY(decoded.clears < clears);
        else if (clears > 1)
            QVERIFY(codes.size() < startedOver.size());
        else
            QVERIFY(codes == startedOver); // never full: nothing to choose
    }
    if (kind == QLatin1String("flat"))
        QVERIFY(codes.size() < 1000);

    // Qt's reader agrees on the whole file, at the table size the indices need.
    IndexedFrame frame;
    frame.size = QSize(width, height);
    for (int i = 0; i < (1 << bits); ++i)
        frame.palette.push_back(qRgb(i, 255 - i, (i * 37) & 255));
    for (int y = 0; y < height; ++y)
        frame.indices.insert(frame.indices.end(), all.begin() + y * stride,
                             all.begin() + y * stride + width);
    frame.changed = QRect(QPoint(0, 0), frame.size);
    const Decoded read = DecodeAnimation(Write({frame}), "gif");
    QCOMPARE(read.frames.size(), 1);
    // Only every seventh row is compared, and alpha is masked off.
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; ++x)
            QCOMPARE(read.frames[0].pixel(x, y) & 0xFFFFFF,
                     frame.palette[frame.indices[size_t(y * width + x)]] & 0xFFFFFF);
}

void TestGifLzw::lossyStaysWithinItsTolerance()
{
    // A noisy grey ramp with see-through holes: every pixel may stray by the tolerance and no
    // more, see-through stays see-through, and the codes get fewer as the tolerance grows.
    std::vector<QRgb> palette;
    // 255 greys, then entry 255 (black) is the transparent one.
    for (int i = 0; i < 255; ++i)
        palette.push_back(qRgb(i, i, i));
    const int transparent = 255;
    palette.push_back(qRgb(0, 0, 0));
    const int width = 200, height = 150;
    QRandomGenerator random(7);
    std::vector<std::uint8_t> indices(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[size_t(y * width + x)] =
                (x / 10 + y / 10) % 5 == 0
                    ? transparent
                    : std::uint8_t(std::clamp(x + int(random.bounded(13)) - 6, 0, 254));
    std::size_t lastBytes = 0;
    for (int tolerance : {0, 8, 20, 40}) {
        const LossyLzw lossy{&palette, transparent, tolerance};
        std::vector<std::uint8_t> chosen = indices;
        const std::vector<std::uint8_t> codes =
            LzwEncode(chosen.data(), width, height, width, 8, lossy);
        const Unpacked decoded = LzwDecode(codes, 8);
        QVERIFY(decoded.indices == chosen); // the encoder tells what it wrote
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const bool wasClear = indices[i] == transparent;
            QCOMPARE(decoded.indices[i] == transparent, wasClear);
            if (!wasClear)
                QVERIFY2(
                    ColourDistance(palette[indices[i]], palette[decoded.indices[i]]) <= tolerance,
                    qPrintable(QStringLiteral("tolerance %1, pixel %2").arg(tolerance).arg(i)));
        }
        // Each nonzero tolerance must cut the size by more than a tenth against the previous one.
        // For example, after 10,000 bytes the next must be under 9,000. Tolerance 0 only sets the
        // baseline.
        if (tolerance > 0)
            QVERIFY2(codes.size() < lastBytes * 9 / 10,
                     qPrintable(QStringLiteral("%1: %2 bytes after %3")
                                    .arg(tolerance)
                                    .arg(codes.size())
                                    .arg(lastBytes)));
        lastBytes = codes.size();
    }
}

void TestGifLzw::framesShareTheGlobalTableWhenItServes()
{
    const QSize size(40, 30);
    const QRgb red = qRgb(220, 0, 0), green = qRgb(0, 200, 0), blue = qRgb(0, 0, 210),
               black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // The first frame: four colours, the global table.
    IndexedFrame first = Frame(size, {red, green, blue, white}, -1, 0);
    Paint(first, QRect(10, 10, 5, 5), 1);
    Paint(first, QRect(20, 10, 5, 5), 2);
    Paint(first, QRect(0, 0, 3, 3), 3);
    // Its colours again, in another order, with a transparent entry: no table of its own.
    IndexedFrame again = Frame(size, {blue, black, green}, 1, 1);
    Paint(again, QRect(5, 20, 6, 4), 0);
    Paint(again, QRect(30, 2, 2, 2), 2);
    // A new colour: a table of its own, of just the two colours its rectangle uses (no
    // see-through pixel falls inside it).
    IndexedFrame fresh = Frame(size, {black, qRgb(10, 20, 30), red, blue, green}, 0, 0);
    Paint(fresh, QRect(12, 5, 3, 8), 1);
    Paint(fresh, QRect(15, 5, 1, 8), 4);

    const QByteArray gif = Write({first, again, fresh});
    QVERIFY(!gif.isEmpty());
    const QList<Written> written = ImageDescriptors(gif);
    QCOMPARE(written.size(), 3);
    QCOMPARE(written[0].rect, QRect(QPoint(0, 0), size));
    QCOMPARE(written[0].localEntries, 0);
    QCOMPARE(written[1].rect, QRect(QPoint(5, 2), QPoint(31, 23)));
    QCOMPARE(written[1].localEntries, 0);
    QCOMPARE(written[2].rect, QRect(12, 5, 4, 8));
    QCOMPARE(written[2].localEntries, 2);

    const Decoded read = DecodeAnimation(gif, "gif");
    QCOMPARE(read.frames.size(), 3);
    QCOMPARE(read.frames[0].pixel(12, 12) & 0xFFFFFF, green & 0xFFFFFF);
    QCOMPARE(read.frames[0].pixel(1, 1) & 0xFFFFFF, white & 0xFFFFFF);
    QCOMPARE(read.frames[1].pixel(6, 21) & 0xFFFFFF, blue & 0xFFFFFF);
    QCOMPARE(read.frames[1].pixel(30, 3) & 0xFFFFFF, green & 0xFFFFFF);
    // (12,12) was green in the first frame and is see-through in this one, so the earlier pixel
    // must still show.
    QCOMPARE(read.frames[1].pixel(12, 12) & 0xFFFFFF, green & 0xFFFFFF); // kept from before
    QCOMPARE(read.frames[2].pixel(13, 6) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
    QCOMPARE(read.frames[2].pixel(15, 6) & 0xFFFFFF, green & 0xFFFFFF);
    // Outside its rectangle the third frame shows earlier ones: (6,21) is blue from the second
    // frame, and (22,12) is blue from the first.
    QCOMPARE(read.frames[2].pixel(6, 21) & 0xFFFFFF, blue & 0xFFFFFF);
    QCOMPARE(read.frames[2].pixel(22, 12) & 0xFFFFFF, blue & 0xFFFFFF);
}

void TestGifLzw::lossyFramesStayNearTheExactOnes()
{
    // Grainy grey frames, each changing a different part: on screen, in every frame, a lossy
    // file stays within its tolerance of the exact one (errors never pile up across frames
    // in what later frames leave see-through), and it is smaller.
    const QSize size(120, 80);
    std::vector<QRgb> greys;
    for (int i = 0; i < 255; ++i)
        greys.push_back(qRgb(i, i, i));
    QRandomGenerator random(3);
    QList<IndexedFrame> frames;
    for (int n = 0; n < 6; ++n) {
        std::vector<QRgb> palette = greys;
        if (n > 0)
            palette.push_back(qRgb(0, 0, 0)); // see-through
        IndexedFrame f = Frame(size, palette, n > 0 ? 255 : -1, n > 0 ? 255 : 0);
        // Frame 0 covers everything. Each later frame paints a 60 × 40 area moved by (12, 7) per
        // frame, leaving every pixel where (x + y) % 5 == 0 see-through.
        const QRect area = n == 0 ? QRect(QPoint(0, 0), size) : QRect(n * 12, n * 7, 60, 40);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (n == 0 || (x + y) % 5 != 0)
                    f.indices[size_t(y * size.width() + x)] =
                        std::uint8_t(std::clamp(x + n * 20 + int(random.bounded(17)) - 8, 0, 254));
        f.changed = area;
        frames.append(f);
    }
    const QByteArray exact = Write(frames);
    const int tolerance = 16;
    const QByteArray lossy = Write(frames, tolerance);
    QVERIFY(!exact.isEmpty() && !lossy.isEmpty());
    // The lossy file must be under 80% of the exact file's size.
    QVERIFY2(lossy.size() < exact.size() * 8 / 10,
             qPrintable(QStringLiteral("%1 against %2").arg(lossy.size()).arg(exact.size())));
    const Decoded a = DecodeAnimation(exact, "gif"), b = DecodeAnimation(lossy, "gif");
    QCOMPARE(a.frames.size(), frames.size());
    QCOMPARE(b.frames.size(), frames.size());
    int worst = 0;
    for (qsizetype n = 0; n < a.frames.size(); ++n)
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                worst = std::max(worst,
                                 ColourDistance(a.frames[n].pixel(x, y), b.frames[n].pixel(x, y)));
    QVERIFY2(worst <= tolerance, qPrintable(QString::number(worst)));
    // A worst distance above zero shows that the lossy encoding actually changed some pixels.
    QVERIFY(worst > 0);
}

QTEST_GUILESS_MAIN(TestGifLzw)
#include "tst_export_gif_lzw.moc"
