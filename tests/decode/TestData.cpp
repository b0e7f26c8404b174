/*
 * Holds helpers shared by the decode tests. Corpus files are read from the folder named in
 * MIMORA_TESTDATA, and JPEGs are encoded in memory. Animations are played out through their
 * AnimationFrames, and the README's manifest table is parsed into ManifestRow values.
 */
#include "TestData.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>

namespace mimora {

QString TestDataDir()
{
    return qEnvironmentVariable("MIMORA_TESTDATA");
}

QByteArray ReadTestFile(const QString &relativePath)
{
    QFile file(TestDataDir() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray EncodeJpeg(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return out;
}

std::vector<PictureFrame> PlayAllFrames(DecodedPicture &picture)
{
    std::vector<PictureFrame> frames{picture.first};
    AnimationFrames *animation = picture.animation.get();
    // frameCount is read again on each pass, because a frame that fails can lower it; a still
    // picture has no animation and yields the first frame alone.
    while (animation && animation->nextIndex() < animation->frameCount()) {
        std::optional<PictureFrame> frame = animation->next();
        // nextIndex back at 1 means next() just returned frame 0 again.
        if (!frame || animation->nextIndex() == 1)
            break; // a frame that failed ended the loop: that was the first again
        frames.push_back(std::move(*frame));
    }
    return frames;
}

std::vector<ManifestRow> ReadManifest()
{
    // | `dir/file` | FORMAT | what | validity | 12x34 (N frames) ... | origin |
    static const QRegularExpression row(
        QStringLiteral(R"(^\| `([^`]+)` \|[^|]*\|([^|]*)\| (valid|edge|invalid) \| ([^|]*)\|)"));
    static const QRegularExpression size(QStringLiteral(R"(^(\d+)x(\d+)(?: \((\d+) frames\))?)"));
    std::vector<ManifestRow> rows;
    const QString text = QString::fromUtf8(ReadTestFile(QStringLiteral("README.md")));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // For example, "| `gif/a.gif` | GIF | loops | valid | 12x34 (5 frames) | x |" gives file
        // gif/a.gif, what "loops", validity valid, size 12x34 and 5 frames. Header and separator
        // lines do not match and are skipped.
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        // Capture 3 is the validity and capture 2 the description, in ManifestRow's field order. A
        // size cell that does not match leaves the size invalid and frames at 1.
        ManifestRow r{m.captured(1), m.captured(3), m.captured(2).trimmed(), {}, 1};
        const QRegularExpressionMatch s = size.match(m.captured(4).trimmed());
        if (s.hasMatch()) {
            r.size = QSize(s.captured(1).toInt(), s.captured(2).toInt());
            if (!s.captured(3).isEmpty())
                r.frames = s.captured(3).toInt();
        }
        rows.push_back(r);
    }
    return rows;
}

} // namespace mimora
