/*
 * Decides drop and paste details without widgets. It chooses which action to propose from the
 * allowed actions and held keys, and which dropped URLs are local files. It also orders the
 * clipboard types that are pictures, and finds the local path a raw file: URL names.
 */
#include "canvas/loading/DropRules.h"

namespace mimora {

namespace {

/** The action the keys pick among those the source allows. */
Qt::DropAction KeyedDropAction(Qt::DropActions allowed, Qt::KeyboardModifiers keys)
{
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    auto only = [&](Qt::DropAction a) { return allowed.testFlag(a) ? a : Qt::IgnoreAction; };
    if (ctrl && shift)
        return Qt::IgnoreAction;
    if (ctrl)
        return only(Qt::CopyAction);
    if (shift)
        return only(Qt::MoveAction);
    // With no keys the first allowed of copy, move, link wins: a source allowing move and link
    // gets move here, which the caller turns into copy or nothing.
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if (allowed.testFlag(a))
            return a;
    }
    return Qt::IgnoreAction;
}

} // namespace

Qt::DropAction ProposedDropAction(Qt::DropActions allowed, Qt::KeyboardModifiers keys)
{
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
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QStringList OfferedPictureFormats(const QStringList &mimeTypes)
{
    QStringList formats;
    const QString png = QStringLiteral("image/png");
    // PNG goes first whatever its place in the offer; the loop below then skips it as already
    // listed.
    if (mimeTypes.contains(png))
        formats.append(png);
    for (const QString &type : mimeTypes) {
        if (type.startsWith(QLatin1String("image/")) && !formats.contains(type))
            formats.append(type);
    }
    return formats;
}

std::optional<QByteArray> LocalPathOfFileUrl(const QByteArray &url)
{
    if (!url.toLower().startsWith("file:"))
        return std::nullopt;
    QByteArray rest = url.mid(5);
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2).toLower();
        if (slash < 0 || (!host.isEmpty() && host != "localhost"))
            return std::nullopt;
        rest = rest.mid(slash);
    }
    // A query or a fragment is no part of a name; escaped, those characters are.
    const qsizetype query = rest.indexOf('?');
    const qsizetype end = query >= 0 ? query : rest.indexOf('#');
    // Escapes decode to raw bytes, so %2F becomes a slash and %00 a NUL, which the check below
    // refuses.
    const QByteArray path = QByteArray::fromPercentEncoding(end < 0 ? rest : rest.left(end));
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    return path;
}

} // namespace mimora
