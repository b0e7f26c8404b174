#pragma once

#include <QString>

#include <functional>

namespace mimora {

/**
 * Shows filePath selected in the user's file manager (org.freedesktop.FileManager1.ShowItems
 * on the session bus); where no file manager answers that, opens the file's folder instead,
 * and where nothing can open a folder either, calls cannot with the folder's path. Returns at
 * once: the answer arrives later.
 */
void ShowInFileManager(const QString &filePath,
                       const std::function<void(const QString &folder)> &cannot);

} // namespace mimora
