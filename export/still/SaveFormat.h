#pragma once

#include <QString>

#include <optional>

namespace mimora {

/** The kinds of file "另存为..." writes. */
enum class SaveFormat
{
    Jpeg,
    Png,
    Webp,
    Gif
};

/**
 * The format a file name asks for by its extension, in any case: .jpg and .jpeg, .png,
 * .webp, .gif. nullopt for any other extension and for a name without one.
 */
std::optional<SaveFormat> SaveFormatOf(const QString &fileName);

/** The extension of the format's files, without its dot: "png", "jpg", "gif" or "webp". */
QString SaveFormatExtension(SaveFormat format);

/** What a name without an extension is saved as: GIF for an animation, PNG for a still. */
inline SaveFormat BareNameFormat(bool animated)
{
    return animated ? SaveFormat::Gif : SaveFormat::Png;
}

/**
 * path as it is saved: a name with an extension (known or not) stays as it is; a name
 * without one gets format's extension.
 */
QString WithExtension(const QString &path, SaveFormat format);

/** Whether the format can hold every frame of an animation. */
inline bool HoldsAnimation(SaveFormat format)
{
    return format == SaveFormat::Webp || format == SaveFormat::Gif;
}

} // namespace mimora
