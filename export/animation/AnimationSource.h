#pragma once

#include "canvas/decode/PictureFrame.h"

#include <QSize>

#include <optional>

namespace mimora {

/** An animation's finished frames, in order, one at a time, as the encoders take them. */
class AnimationSource
{
public:
    virtual ~AnimationSource() = default;

    /** Every frame's size; empty when there is nothing to export. */
    virtual QSize size() const = 0;
    /** How many frames there are, as far as known before they are decoded. */
    virtual int frameCount() = 0;
    /** As Qt counts: -1 forever, 0 played once, n repeated n more times. */
    virtual int loopCount() = 0;

    /**
     * The next frame, opaque (Format_RGB32), with its delay; nullopt after the last one and
     * when a frame does not decode (failed() then says so).
     */
    virtual std::optional<PictureFrame> next() = 0;
    /** A frame did not decode: the frames before it are all there is. */
    virtual bool failed() const = 0;
};

} // namespace mimora
