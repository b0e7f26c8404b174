#include "canvas/clips/VideoFormat.h"

#include <QFileInfo>

#include <array>
#include <string_view>

namespace mimora {

namespace {

quint32 BigEndian32(const QByteArray &data, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint32(quint8(data[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::string_view Chars(const QByteArray &data, qsizetype at, qsizetype count)
{
    if (at < 0 || at + count > data.size())
        return {};
    return {data.constData() + at, size_t(count)};
}

// ISO base media starts with a box: a 32-bit size (1: a 64-bit size follows, 0: to the end)
// and a four-letter type. Files made before the type box start with the movie's own boxes.
VideoContainer IsoMedia(const QByteArray &head)
{
    if (head.size() < 12)
        return VideoContainer::None;
    const quint32 size = BigEndian32(head, 0);
    if (size != 0 && size != 1 && size < 8)
        return VideoContainer::None;
    const std::string_view type = Chars(head, 4, 4);
    if (type == "ftyp") {
        if (size != 0 && size < 16)
            return VideoContainer::None;
        const std::string_view brand = Chars(head, 8, 4);
        // Still pictures and picture sequences share the box format but are no video.
        static constexpr std::array<std::string_view, 7> kPictureBrands{
            "heic", "heix", "mif1", "msf1", "avif", "avis", "hevc"};
        for (const std::string_view picture : kPictureBrands)
            if (brand == picture)
                return VideoContainer::None;
        return brand == "qt  " ? VideoContainer::QuickTime : VideoContainer::Mp4;
    }
    static constexpr std::array<std::string_view, 4> kMovieBoxes{"moov", "mdat", "wide", "pnot"};
    for (const std::string_view movie : kMovieBoxes)
        if (type == movie)
            return VideoContainer::QuickTime;
    return VideoContainer::None;
}

// EBML: a magic number, then the header's elements, among them the document type (0x4282).
VideoContainer Ebml(const QByteArray &head)
{
    if (!head.startsWith(QByteArrayLiteral("\x1A\x45\xDF\xA3")))
        return VideoContainer::None;
    const qsizetype type = head.indexOf(QByteArrayLiteral("\x42\x82"), 4);
    if (type < 0 || type + 3 > head.size())
        return VideoContainer::None;
    // The size is a variable-length number; document types are short, one byte of size.
    const quint8 sizeByte = quint8(head[type + 2]);
    if ((sizeByte & 0x80) == 0)
        return VideoContainer::None;
    const std::string_view name = Chars(head, type + 3, sizeByte & 0x7F);
    if (name == "webm")
        return VideoContainer::WebM;
    if (name == "matroska")
        return VideoContainer::Matroska;
    return VideoContainer::None;
}

} // namespace

VideoContainer RecogniseVideo(const QByteArray &head)
{
    const VideoContainer iso = IsoMedia(head);
    return iso != VideoContainer::None ? iso : Ebml(head);
}

QStringList VideoNamePatterns()
{
    return {QStringLiteral("*.mp4"), QStringLiteral("*.m4v"), QStringLiteral("*.mov"),
            QStringLiteral("*.webm"), QStringLiteral("*.mkv")};
}

bool NamedLikeVideo(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const QString &pattern : VideoNamePatterns())
        if (pattern.mid(2) == suffix)
            return true;
    return false;
}

} // namespace mimora
