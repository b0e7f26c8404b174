#pragma once

class QMenu;

namespace mimora {

struct Controls;

/**
 * "导出为 ▸": one entry for each preset and "自定义...". A click makes the picture as taken at
 * the click for that place off the window's thread (progress with 取消 once it takes a while),
 * writes it on the desktop (the date-time name with the preset's tag, never replacing a file),
 * puts it on the clipboard as data and as a file, and says what size it reached; where no
 * setting meets the limit it says so and writes nothing.
 */
void AddExportAsMenu(QMenu *menu, const Controls &c);

} // namespace mimora
