/*
 * Tells a picture's format from its leading bytes, trying each signature in turn and returning the
 * first that fits, or None. It also supplies the file dialog patterns for the same formats. Only
 * RecognisePicture decides a format; the patterns play no part in it.
 */
#include "canvas/decode/PictureFormat.h"

#include "canvas/decode/ByteReading.h"

namespace mimora {

PictureFormat RecognisePicture(const QByteArray &data)
{
    // Six bytes are the fewest that every check below can read: the icon test reads a 16-bit value
    // at offsets 4 and 5, so a 6-byte input is the shortest one allowed.
    if (data.size() <= 5)
        return PictureFormat::None;
    const auto byte = [&data](int i) { return uchar(data[i]); };

    if (byte(0) == 0xFF && byte(1) == 0xD8)
        return PictureFormat::Jpeg;
    if (data.startsWith("BM"))
        return PictureFormat::Bmp;
    if (byte(0) == 0x89 && byte(1) == 0x50 && byte(2) == 0x4E && byte(3) == 0x47)
        return PictureFormat::Png;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return PictureFormat::Gif;
    // In the icon and cursor header, bytes 0, 1 and 3 are zero, byte 2 gives the kind (1 icon, 2
    // cursor) and the little-endian count at offset 4 must not be zero. A 6-byte input of 00 00 01
    // 00 00 00 therefore gives None.
    if (byte(0) == 0 && byte(1) == 0 && byte(3) == 0 && ReadU16Le(data, 4) != 0) {
        if (byte(2) == 1)
            return PictureFormat::Icon;
        if (byte(2) == 2)
            return PictureFormat::Cursor;
    }
    // The PCX header checks are byte 0 set to 0x0A, a version byte of 5 or less, and encoding byte
    // 1. Byte 3 holds the bits per pixel: 8 means 256 colours and 1 means black and white. Any
    // other depth falls through to None.
    if (byte(0) == 0x0A && byte(1) <= 5 && byte(2) == 0x01) {
        if (byte(3) == 0x08)
            return PictureFormat::Pcx256;
        // Version 3 is the classic black-and-white form, but every current writer stamps
        // version 5 on 1-bit files too, and those are just as plainly black and white.
        if (byte(3) == 0x01)
            return PictureFormat::PcxMono;
    }
    // The WebP test needs 12 bytes: "RIFF", a 4-byte size, then "WEBP" at offsets 8 to 11.
    if (data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return PictureFormat::Webp;
    return PictureFormat::None;
}

QStringList PictureNamePatterns()
{
    return {QStringLiteral("*.png"), QStringLiteral("*.jpg"),  QStringLiteral("*.jpeg"),
            QStringLiteral("*.jpe"), QStringLiteral("*.jfif"), QStringLiteral("*.gif"),
            QStringLiteral("*.bmp"), QStringLiteral("*.dib"),  QStringLiteral("*.ico"),
            QStringLiteral("*.cur"), QStringLiteral("*.pcx"),  QStringLiteral("*.webp")};
}

} // namespace mimora
