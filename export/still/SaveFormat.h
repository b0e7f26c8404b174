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

/** Whether the format can hold every frame of an animation. */
inline bool HoldsAnimation(SaveFormat format)
{
    return format == SaveFormat::Webp || format == SaveFormat::Gif;
}

} // namespace mimora
