#pragma once

#include "canvas/decode/AnimationFrames.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

namespace mimora {

/** A decoded picture: its pixel size as shown, its first frame, and for animations the rest. */
struct DecodedPicture
{
    QSize size;
    PictureFrame first;
    // Animations only: decodes the frames after `first` as they are asked for, then `first` again.
    std::unique_ptr<AnimationFrames> animation;

    bool isAnimated() const { return animation != nullptr; }
    int frameCount() const { return animation ? animation->frameCount() : 1; }
};

/** A picture of one frame; a null image is no picture. */
inline std::optional<DecodedPicture> StillPicture(QImage image)
{
    if (image.isNull())
        return std::nullopt;
    DecodedPicture picture;
    picture.size = image.size();
    picture.first = {std::move(image), 0};
    return picture;
}

/**
 * A picture of `frames`' first frame, decoded now; when there are more, `frames` goes with it
 * to decode them as they play. nullopt when the first frame does not decode.
 */
inline std::optional<DecodedPicture> AnimatedPicture(std::unique_ptr<AnimationFrames> frames)
{
    std::optional<PictureFrame> first = frames->next();
    if (!first)
        return std::nullopt;
    DecodedPicture picture;
    picture.size = first->image.size();
    picture.first = std::move(*first);
    if (frames->frameCount() > 1)
        picture.animation = std::move(frames);
    return picture;
}

} // namespace mimora
