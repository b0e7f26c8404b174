/*
 * Defines the places a picture can be exported to and derives sizes, formats and names from them.
 * ExportPresets holds the fixed menu entries and CustomPreset builds one from the user's choices.
 * FittedSize scales the picture by the preset's fit and FileSize adds a box's fixed canvas.
 * FormatFor, ExtensionOf and MimeTypeOf turn a preset into what the file is written as, and
 * ByteText words byte counts in decimal units.
 */
#include "export/presets/ExportPreset.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// Published limits less 2 %, so that a limit counted in binary units, or a little overhead
// added on the way, still lets the file through.
constexpr qint64 Margin(qint64 published)
{
    // Multiplying before dividing keeps the integer result close: 500'000 becomes 490'000.
    return published * 98 / 100;
}

QSize Scaled(QSize picture, double factor)
{
    // Each side is rounded to nearest and kept at least 1, so a 1000 × 4 picture at factor 0.1
    // gives 100 × 1, not an empty size.
    const int w = std::max(1, int(std::lround(picture.width() * factor)));
    const int h = std::max(1, int(std::lround(picture.height() * factor)));
    return {w, h};
}

struct FormatNames
{
    PresetFormat format;
    const char *extension;
    const char *mimeType;
};

constexpr FormatNames kFormatNames[] = {
    {PresetFormat::Gif, ".gif", "image/gif"},
    {PresetFormat::Png, ".png", "image/png"},
    {PresetFormat::Jpeg, ".jpg", "image/jpeg"},
    {PresetFormat::Webp, ".webp", "image/webp"},
};

const FormatNames &NamesOf(PresetFormat format)
{
    for (const FormatNames &names : kFormatNames)
        if (names.format == format)
            return names;
    // A format not in the table falls back to the GIF entry.
    return kFormatNames[0];
}

} // namespace

const std::vector<ExportPreset> &ExportPresets()
{
    // Built once, on the first call. The fields are in declaration order: name, tag, fit, bound,
    // byteLimit, stillFormat, animationFormat, firstFrameOnly, sticker; entries that stop early
    // leave sticker false.
    static const std::vector<ExportPreset> presets = {
        {QStringLiteral("微信表情"),
         QStringLiteral("微信表情"),
         PresetFit::Box,
         {240, 240},
         Margin(500'000),
         PresetFormat::Png,
         PresetFormat::Gif,
         false,
         true},
        {QStringLiteral("微信聊天"),
         QStringLiteral("微信"),
         PresetFit::LongSide,
         {480, 480},
         Margin(1'000'000),
         PresetFormat::Jpeg,
         PresetFormat::Gif,
         false},
        {QStringLiteral("Telegram 贴纸"),
         QStringLiteral("telegram"),
         PresetFit::LongSideExactly,
         {512, 512},
         Margin(512'000),
         PresetFormat::Webp,
         PresetFormat::Webp,
         true,
         true},
        {QStringLiteral("Discord"),
         QStringLiteral("discord"),
         PresetFit::LongSide,
         {1920, 1920},
         Margin(10'000'000),
         PresetFormat::Jpeg,
         PresetFormat::Gif,
         false},
        {QStringLiteral("Slack 表情"),
         QStringLiteral("slack"),
         PresetFit::Box,
         {128, 128},
         Margin(128'000),
         PresetFormat::Png,
         PresetFormat::Gif,
         false,
         true},
    };
    return presets;
}

ExportPreset CustomPreset(const CustomExport &custom)
{
    ExportPreset preset;
    preset.name = QStringLiteral("自定义");
    preset.tag = QStringLiteral("导出");
    preset.fit = PresetFit::LongSide;
    preset.bound = {custom.longSide, custom.longSide};
    // The user's own figure, exactly.
    preset.byteLimit = custom.byteLimit;
    preset.stillFormat = custom.format.value_or(PresetFormat::Jpeg);
    preset.animationFormat = custom.format.value_or(PresetFormat::Gif);
    // A PNG or JPEG of an animation is its first frame; so is a WebP of one (kept whole).
    preset.firstFrameOnly =
        custom.format == PresetFormat::Png || custom.format == PresetFormat::Jpeg;
    return preset;
}

QSize FittedSize(const ExportPreset &preset, QSize picture, double scale)
{
    if (picture.isEmpty())
        return {};
    const double longSide = std::max(picture.width(), picture.height());
    double factor = 1.0;
    // Box example: bound 240 × 240 and picture 480 × 320 give factor min(0.5, 0.75) = 0.5, so 240
    // × 160. LongSide never exceeds factor 1, and LongSideExactly ignores scale, so 256 × 128 at
    // bound 512 becomes 512 × 256.
    switch (preset.fit) {
    case PresetFit::Box:
        factor = std::min(double(preset.bound.width()) / picture.width(),
                          double(preset.bound.height()) / picture.height()) *
                 std::clamp(scale, 0.0, 1.0);
        break;
    case PresetFit::LongSide:
        factor = std::min(1.0, preset.bound.width() / longSide) * std::clamp(scale, 0.0, 1.0);
        break;
    case PresetFit::LongSideExactly:
        factor = preset.bound.width() / longSide;
        break;
    }
    QSize size = Scaled(picture, factor);
    // Rounding must not take the long side past the bound (the exact side stays exact).
    if (preset.fit != PresetFit::LongSide || scale >= 1.0)
        size = size.boundedTo(preset.bound);
    return size;
}

QSize FileSize(const ExportPreset &preset, QSize picture, double scale)
{
    if (picture.isEmpty())
        return {};
    // A Box file is always the whole bound, whatever the scale; the picture sits inside it.
    return preset.fit == PresetFit::Box ? preset.bound : FittedSize(preset, picture, scale);
}

PresetFormat FormatFor(const ExportPreset &preset, bool animated)
{
    return animated ? preset.animationFormat : preset.stillFormat;
}

QString ExtensionOf(PresetFormat format)
{
    return QString::fromLatin1(NamesOf(format).extension);
}

QString MimeTypeOf(PresetFormat format)
{
    return QString::fromLatin1(NamesOf(format).mimeType);
}

QString ByteText(qint64 bytes)
{
    if (bytes < 1000)
        return QStringLiteral("%1 B").arg(bytes);
    // 999 reads "999 B"; 412'345 reads "412 kB", the thousands cut by integer division.
    if (bytes < 1'000'000)
        return QStringLiteral("%1 kB").arg(bytes / 1000);
    // Cut, not rounded, so that a file just under a limit never reads as over it.
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes / 100'000) / 10, 'f', 1));
}

} // namespace mimora
