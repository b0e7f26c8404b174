#pragma once

#include <QtGlobal>

#include <functional>

namespace mimora {

/** Where an encoder's bytes go, in order; false when they could not be written. */
using ByteSink = std::function<bool(const char *data, qsizetype size)>;

} // namespace mimora
