/*
 * Builds "最近的图片" from the recent-pictures list; choosing an entry loads its path as a one-file
 * drop. With no list, the submenu has no entries and is greyed.
 */
#include "app/handlers/menus/RecentPicturesMenu.h"

#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/Controls.h"
#include "canvas/library/RecentPictures.h"

#include <QFileInfo>
#include <QMenu>

namespace mimora {

QMenu *BuildRecentPicturesMenu(const Controls &c, QWidget *parent)
{
    auto *menu = new QMenu(QStringLiteral("最近的图片"), parent);
    menu->setToolTipsVisible(true);
    const QStringList paths = c.recentPictures ? c.recentPictures->paths() : QStringList();
    for (const QString &path : paths) {
        const QFileInfo file(path);
        QAction *entry = menu->addAction(file.fileName(), menu,
                                         [c, path] { LoadDroppedPhoto(c, QStringList{path}); });
        entry->setToolTip(path);
        // A path that is no longer a regular file stays in the list but is greyed.
        entry->setEnabled(file.isFile());
    }
    menu->setEnabled(!paths.isEmpty());
    return menu;
}

} // namespace mimora
