#pragma once

namespace mimora {

struct Controls;
struct TimeEdit;

/** Whether the canvas shows an animation, which the time edits and caption times are for. */
bool CanvasIsAnimated(const Controls &c);

/** Plays the animation on the canvas as edit says from now on: one step, named after it. */
void EditAnimationTime(const Controls &c, const TimeEdit &edit);

/**
 * Adds a subtitle (see SubtitleCaption) shown from the frame on screen to the last, its text
 * selected in the caption's box for the line to be typed over it: one step, "台词字幕".
 */
void AddSubtitle(const Controls &c);

enum class CaptionEnd
{
    First,
    Last,
};

/**
 * The selected caption's first (or last) frame becomes the frame on screen; its other end
 * moves along where it would come on the wrong side.
 */
void TimeSelectedCaptionHere(const Controls &c, CaptionEnd end);

} // namespace mimora
