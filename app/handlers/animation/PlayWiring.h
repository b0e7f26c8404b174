#pragma once

namespace mimora {

struct Controls;

/**
 * While the picture's field holds the keyboard (a click on it gives it): Space pauses and
 * plays the animation, comma and period step one frame back and on (pausing it), [ and ] set
 * the selected caption's first and last frame to the frame on screen. Other controls keep
 * their own keys. The captions show on their own frames as the animation plays.
 */
void WireAnimationPlay(const Controls &c);

} // namespace mimora
