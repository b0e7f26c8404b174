/*
 * Helpers for drops that need no widget. They pick the action a drop proposes from the source's
 * allowed actions and the held keys, keep the local file paths among dropped URLs, and order the
 * offered image types with PNG first.
 */
#include "canvas/DropRules.h"

namespace mimora {

namespace {

/** The action the keys pick among those the source allows. */
Qt::DropAction KeyedDropAction(Qt::DropActions allowed, Qt::KeyboardModifiers keys)
{
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    auto only = [&](Qt::DropAction a) { return allowed.testFlag(a) ? a : Qt::IgnoreAction; };
    // Both keys together pick no action at all.
    if (ctrl && shift)
        return Qt::IgnoreAction;
    if (ctrl)
        return only(Qt::CopyAction);
    if (shift)
        return only(Qt::MoveAction);
    // With no keys, the first allowed action wins, in the order copy, move, link.
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if (allowed.testFlag(a))
            return a;
    }
    return Qt::IgnoreAction;
}

} // namespace

Qt::DropAction ProposedDropAction(Qt::DropActions allowed, Qt::KeyboardModifiers keys)
{
    // If only Move is allowed and no key is held, keyed is Move. No copy is allowed, so the drop
    // is refused.
    const Qt::DropAction keyed = KeyedDropAction(allowed, keys);
    // A source told "move" may delete the file it still owns: a move is taken as a copy.
    if (keyed == Qt::MoveAction)
        return allowed.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
    return keyed;
}

QStringList LocalFilePaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        // URLs that are not local files, or whose local path is empty, are skipped.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QStringList OfferedPictureFormats(const QStringList &mimeTypes)
{
    QStringList formats;
    const QString png = QStringLiteral("image/png");
    if (mimeTypes.contains(png))
        formats.append(png);
    // After PNG, the other image types follow in the offered order. Repeats and types that are not
    // images are dropped.
    for (const QString &type : mimeTypes) {
        if (type.startsWith(QLatin1String("image/")) && !formats.contains(type))
            formats.append(type);
    }
    return formats;
}

} // namespace mimora
