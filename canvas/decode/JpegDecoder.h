#pragma once

#include "canvas/decode/FormatDecoder.h"

#include <QSize>

namespace mimora {

/** What a walk over a JPEG's marker segments found, without decoding any pixels. */
struct JpegLayout
{
    QSize frameSize; // from the SOF segment, as stored (before any EXIF turn)
    int scans = 0;
};

/**
 * JPEG (baseline, progressive, greyscale, CMYK) through Qt's reader (libjpeg), with the EXIF
 * orientation applied. The marker segments are walked first, the way libjpeg reads them: the
 * stored size is checked before Qt allocates and the number of progressive scans is bounded.
 * Junk between segments is skipped as libjpeg skips it, and a stream cut short after its first
 * scan began shows what it holds, the rest grey, as libjpeg shows it.
 */
class JpegDecoder final : public FormatDecoder
{
public:
    std::optional<DecodedPicture> decode(const QByteArray &data,
                                         const DecodeLimits &limits) const override;

    /**
     * Walks the segments from SOI to EOI, or to where the data ends; nullopt when the structure
     * is broken or the data ends before a frame and a scan.
     */
    static std::optional<JpegLayout> readLayout(const QByteArray &data);
};

} // namespace mimora
