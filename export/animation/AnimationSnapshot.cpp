/*
 * Takes a value snapshot of the canvas on the GUI thread and turns it into an AnimationSource that
 * the encoders read. A still snapshot becomes a ShownFrame, which renders the shown picture once
 * as a single frame. An animated one becomes a PictureFrameSource with the canvas's size, stretch
 * and background. Its CaptionsOver overlay paints the timed captions by frame index.
 * CaptionColours collects the captions' fill and outline colours so a palette can keep them
 * exactly.
 */
#include "export/animation/AnimationSnapshot.h"

#include "canvas/view/CanvasView.h"
#include "caption/colour/Colorref.h"
#include "export/animation/PictureFrameSource.h"
#include "export/still/SnapshotStripSource.h"

#include <QPainter>

#include <algorithm>

namespace mimora {

namespace {

// Colours kept in every palette take room from the picture's own: a few captions' worth.
constexpr std::size_t kMaxCaptionColours = 8;

// The one frame of a still picture.
class ShownFrame final : public AnimationSource
{
public:
    ShownFrame(PictureSnapshot shown, bool seeThrough)
        : m_shown(std::move(shown)), m_seeThrough(seeThrough)
    {}

    QSize size() const override { return m_shown.size(); }
    int frameCount() override { return 1; }
    // 0 means played once, as AnimationSource counts.
    int loopCount() override { return 0; }
    std::optional<PictureFrame> next() override
    {
        // An empty picture gives no frame while failed() stays false, so the exporter sees zero
        // frames rather than a decode failure.
        if (m_given || size().isEmpty())
            return std::nullopt;
        m_given = true;
        SnapshotStripSource source(m_shown, m_seeThrough);
        // The whole height is rendered as one strip starting at row 0; the single frame has delay
        // 0.
        return PictureFrame{source.renderStrip(0, size().height()), 0};
    }
    bool failed() const override { return false; }

private:
    PictureSnapshot m_shown;
    bool m_seeThrough;
    bool m_given = false;
};

// The captions over each frame, painted as over the still picture, each on its own frames. The
// frames are painted on one thread, which keeps what the captions lay out for the next frame.
FrameOverlay CaptionsOver(const AnimationSnapshot &snapshot, int frameCount)
{
    // With no timed captions the overlay is a default-constructed FrameOverlay.
    if (snapshot.timedCaptions.isEmpty())
        return {};
    // Shared, so every copy of the returned overlay paints from the same PictureSnapshot.
    auto all = std::make_shared<PictureSnapshot>();
    all->captions = snapshot.timedCaptions;
    all->dpiX = snapshot.shown.dpiX;
    all->dpiY = snapshot.shown.dpiY;
    return [all, frameCount](QImage &frame, int index) {
        TakeScreenResolution(frame, *all);
        QPainter painter(&frame);
        // index and frameCount decide which timed captions appear on this frame.
        PaintCaptions(painter, all->captions, frame.rect(), index, frameCount);
    };
}

} // namespace

AnimationSnapshot TakeAnimationSnapshot(const CanvasView &canvas, const QList<QWidget *> &captions)
{
    AnimationSnapshot snapshot;
    snapshot.shown = TakeSnapshot(canvas, captions);
    // A one-frame canvas leaves animation empty, so isAnimated() is false and it is exported as a
    // still.
    if (canvas.frameCount() > 1) {
        snapshot.animation = canvas.picture();
        snapshot.timeline = canvas.timeline();
        snapshot.frameCount = canvas.frameCount();
        // The captions are taken again with their times for all frames; shown.captions above holds
        // only the moment on screen.
        snapshot.timedCaptions = TakeSnapshot(canvas, captions, CaptionTimes::AllFrames).captions;
    }
    return snapshot;
}

std::unique_ptr<AnimationSource> SnapshotFrames(const AnimationSnapshot &snapshot, bool seeThrough)
{
    if (!snapshot.isAnimated())
        return std::make_unique<ShownFrame>(snapshot.shown, seeThrough);
    const CanvasPicture &canvas = snapshot.shown.canvas;
    return std::make_unique<PictureFrameSource>(
        snapshot.animation,
        CanvasLook{canvas.size, canvas.stretched, canvas.background, canvas.band, seeThrough},
        CaptionsOver(snapshot, snapshot.frameCount), DecodeLimits{}, snapshot.timeline);
}

std::vector<QRgb> CaptionColours(const PictureSnapshot &snapshot)
{
    std::vector<QRgb> colours;
    // Skips duplicates and stops at kMaxCaptionColours. For example, five text captions with
    // distinct fills and outlines give ten colours: the front four captions fill all eight places
    // and the fifth is dropped.
    const auto keep = [&colours](std::uint32_t colorref) {
        const QRgb colour = ColorrefToQColor(colorref).rgb();
        if (colours.size() < kMaxCaptionColours &&
            std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
    };
    // The list runs back to front, so walking it in reverse gives the front caption's colours
    // first.
    for (auto caption = snapshot.captions.crbegin(); caption != snapshot.captions.crend();
         ++caption) {
        const CaptionLook &look = caption->picture.look;
        // A caption with empty text draws nothing, so its colour would only take up palette room.
        if (look.text.isEmpty())
            continue;
        keep(look.colour);
        if (look.effects.outline)
            keep(OutlineColour(look.effects, look.colour));
    }
    return colours;
}

} // namespace mimora
