#pragma once

#include "caption/ShownFrames.h"

#include <optional>

class QWidget;

namespace mimora {

/**
 * "显示时段": asks for the first and the last frame a caption shows on, counted from 1 as the
 * dialog shows them (the last of frameCount meaning to the end), starting from start;
 * nullopt when cancelled.
 */
std::optional<ShownFrames> AskShownFrames(QWidget *parent, const ShownFrames &start,
                                          int frameCount);

} // namespace mimora
