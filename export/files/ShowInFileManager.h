#pragma once

#include <QString>

namespace mimora {

/**
 * Shows filePath selected in the user's file manager (org.freedesktop.FileManager1.ShowItems
 * on the session bus); where no file manager answers that, opens the file's folder instead.
 * Returns at once: the answer arrives later.
 */
void ShowInFileManager(const QString &filePath);

} // namespace mimora
