/*
 * Returns the desktop location when it names an existing folder, and the home folder otherwise;
 * nothing is created.
 */
#include "export/files/DesktopFolderPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mimora {

QString DesktopFolderPath()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

} // namespace mimora
