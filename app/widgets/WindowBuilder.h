#pragma once

#include "app/widgets/Controls.h"

namespace mimora {

/**
 * Creates the 26 controls of the layout inside window, with their places, sizes,
 * texts, settings and stacking order. Raises no event: nothing is bound yet.
 */
Controls BuildControls(QWidget *window);

/**
 * Puts the window's own controls where its present size places them. Those inside a group box
 * keep their places in it, and the canvas and the caption theirs in the field's scene.
 */
void PlaceControls(QWidget *window);

} // namespace mimora
