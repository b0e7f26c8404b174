/*
 * Edits an animation's timing and its captions' frame ranges through the canvas, the caption list
 * and the history. Each change names its undo step first. A time edit defers history notes, so the
 * new timeline and every caption's adjusted frames land as a single step.
 */
#include "app/handlers/animation/TimeEditHandlers.h"

#include "app/widgets/Controls.h"
#include "app/widgets/EditBoxes.h"
#include "canvas/timing/FileFrameDelays.h"
#include "canvas/timing/TimeEdit.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionList.h"
#include "caption/ShownFramesAfterEdit.h"
#include "caption/layout/SubtitleLayout.h"
#include "history/FieldHistory.h"

#include <algorithm>

namespace mimora {

bool CanvasIsAnimated(const Controls &c)
{
    return c.canvas->frameCount() > 1;
}

void EditAnimationTime(const Controls &c, const TimeEdit &edit)
{
    CanvasView &canvas = *c.canvas;
    if (!CanvasIsAnimated(c))
        return;
    FrameTimeline timeline = canvas.timeline();
    // An empty timeline means no edit has been made yet, so the file's own delays are the starting
    // point. A file that gives none leaves the call doing nothing.
    if (timeline.isEmpty()) {
        // The first edit starts from the file's own frames and delays.
        timeline = TimelineOf(FileFrameDelays(canvas.picture(), canvas.frameCount()));
        if (timeline.isEmpty())
            return;
    }
    const FrameTimeline after = ApplyTimeEdit(timeline, edit);
    c.history->nameStep(TimeEditName(edit));
    // The captions stay with the pictures they were timed to, in the same step.
    c.history->deferNotes();
    canvas.setTimeline(after);
    CaptionList &captions = *c.captions;
    // Each caption's frames are mapped from the old timeline to the new one, which is why both are
    // kept until this loop ends.
    for (int i = 0; i < captions.count(); ++i) {
        CaptionValue caption = captions.at(i);
        caption.shownFrames = ShownFramesAfterEdit(caption.shownFrames, timeline, after, edit);
        captions.set(i, caption);
    }
    c.history->resumeNotes();
}

void AddSubtitle(const Controls &c)
{
    c.history->nameStep(QStringLiteral("台词字幕"));
    c.captions->add(SubtitleCaption(c.canvas->geometry(), c.canvas->currentFrame()));
    // Focus and selection let the next keystrokes replace the subtitle's text.
    c.captionEdit->setFocus(Qt::ShortcutFocusReason);
    c.captionEdit->selectAll();
}

void TimeSelectedCaptionHere(const Controls &c, CaptionEnd end)
{
    if (!CanvasIsAnimated(c))
        return;
    const int frame = c.canvas->currentFrame();
    // Example: a caption shown on frames 5..8 gets 10..10 from [ at frame 10, and 3..3 from ] at
    // frame 3. A caption shown to the end keeps that when its first frame moves.
    c.captions->editSelected([frame, end](CaptionValue &caption) {
        ShownFrames &shown = caption.shownFrames;
        const bool toTheEnd = shown.last == ShownFrames::kToTheEnd;
        // The other end moves along where it would otherwise come on the wrong side.
        if (end == CaptionEnd::First) {
            shown.first = frame;
            if (!toTheEnd)
                shown.last = std::max(shown.last, frame);
        } else {
            shown.last = frame;
            shown.first = std::min(shown.first, frame);
        }
    });
}

} // namespace mimora
