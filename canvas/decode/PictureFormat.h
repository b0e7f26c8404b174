#pragma once

#include <QByteArray>
#include <QStringList>

namespace mimora {

/** The picture formats the canvas shows, told apart by their first bytes. */
enum class PictureFormat
{
    None,
    Jpeg,
    Bmp,
    Png,
    Gif,
    Icon,
    Cursor,
    Pcx256,
    PcxMono,
    Webp
};

/**
 * Recognises a picture by its first bytes, never by a file name.
 *
 * The signatures are tried in a fixed order (JPEG, BMP, PNG, GIF, icon, cursor, PCX 256 colours,
 * PCX black and white, WebP); data of 5 bytes or fewer is never a picture.
 */
PictureFormat RecognisePicture(const QByteArray &data);

/**
 * File name patterns of the readable formats ("*.png", ...), for a file dialog's filter. The
 * content still decides: a file is recognised by its first bytes, whatever its name.
 */
QStringList PictureNamePatterns();

} // namespace mimora
