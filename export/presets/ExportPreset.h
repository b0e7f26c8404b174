#pragma once

#include <QSize>
#include <QString>

#include <optional>

#include <vector>

namespace mimora {

/** A file format a preset writes. */
enum class PresetFormat
{
    Gif,
    Png,
    Jpeg,
    Webp
};

/** How a preset sizes the picture. */
enum class PresetFit
{
    Box,      // exactly bound, the picture fitted inside and the rest left empty (letterboxed)
    LongSide, // the picture shrunk until its long side is at most bound.width(), never grown
    LongSideExactly // the long side exactly bound.width(), the picture grown or shrunk to it
};

/** Where a picture goes: the size, the bytes and the formats the place takes. */
struct ExportPreset
{
    QString name; // as the menu shows it
    QString tag;  // after the date and time in the file's name
    PresetFit fit = PresetFit::LongSide;
    QSize bound;
    /** The file's size is at most this, in bytes; a published limit less a small margin. */
    qint64 byteLimit = 0;
    PresetFormat stillFormat = PresetFormat::Png;
    PresetFormat animationFormat = PresetFormat::Gif;
    /** The place takes no animation in the format: only the first frame goes out. */
    bool firstFrameOnly = false;
    /**
     * A sticker: what the picture leaves see-through (a cut-out, a box's bars) stays so where
     * the format can show it, instead of showing the canvas's background.
     */
    bool sticker = false;
};

/** The presets in the menu's order. */
const std::vector<ExportPreset> &ExportPresets();

/** What "自定义..." asks for. */
struct CustomExport
{
    int longSide = 480;
    qint64 byteLimit = 1000 * 1000;
    /** Gif, Png, Jpeg or Webp; unset: GIF for an animation, JPEG for a still. */
    std::optional<PresetFormat> format;
};

/** A preset made from what "自定义..." asks for. */
ExportPreset CustomPreset(const CustomExport &custom);

/**
 * The size the picture takes in the file at the preset's bound times scale (0 < scale <= 1;
 * below 1 only where the preset may shrink): never empty for a picture that is not.
 */
QSize FittedSize(const ExportPreset &preset, QSize picture, double scale = 1.0);

/** The file's size: FittedSize, or the box for a Box fit. */
QSize FileSize(const ExportPreset &preset, QSize picture, double scale = 1.0);

/**
 * Whether the search may make the picture smaller than the preset's bound; in a box the file
 * keeps the box's size, the picture centred in wider bars.
 */
inline bool MayShrink(const ExportPreset &preset)
{
    return preset.fit != PresetFit::LongSideExactly;
}

/** The format the preset writes for a still picture or an animation. */
PresetFormat FormatFor(const ExportPreset &preset, bool animated);

/** The file name's extension, with its dot, and the clipboard's MIME type for a format. */
QString ExtensionOf(PresetFormat format);
QString MimeTypeOf(PresetFormat format);

/** "412 kB", "1.3 MB": bytes as people count them for limits, in thousands. */
QString ByteText(qint64 bytes);

} // namespace mimora
