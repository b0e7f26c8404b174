#pragma once

#include "export/presets/ExportPreset.h"

#include <optional>

class QWidget;

namespace mimora {

/**
 * "自定义...": asks for the long side in pixels, the byte limit and the format, starting from
 * last; nullopt when cancelled.
 */
std::optional<CustomExport> AskCustomExport(QWidget *parent, const CustomExport &last);

} // namespace mimora
