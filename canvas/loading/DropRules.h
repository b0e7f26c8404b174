#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <Qt>

#include <optional>

namespace mimora {

/**
 * The action a drag over the canvas proposes, from what the source allows and
 * the keys held: none: copy, else move, else link; Ctrl: copy only; Shift: move
 * only; Ctrl and Shift: nothing. Where that is move, copy is proposed instead, or
 * nothing when the source allows no copy: the source never hears "move".
 */
Qt::DropAction ProposedDropAction(Qt::DropActions allowed, Qt::KeyboardModifiers keys);

/** The local file paths among urls, in their order; web links and the like are left out. */
QStringList LocalFilePaths(const QList<QUrl> &urls);

/**
 * The path a `file:` URL names on this machine (`file:///p`, `file://localhost/p`, `file:/p`),
 * as the file system names it: percent escapes are bytes of the name, whatever their
 * encoding. nullopt for another scheme, another host, or no absolute path.
 */
std::optional<QByteArray> LocalPathOfFileUrl(const QByteArray &url);

/**
 * The picture data formats among the MIME types a clipboard offers, in the order they
 * are tried: "image/png" first (lossless and the most widely offered), then the other
 * "image/..." types in their offered order. The bytes are recognised by their signature
 * later, never by the type's name.
 */
QStringList OfferedPictureFormats(const QStringList &mimeTypes);

} // namespace mimora
