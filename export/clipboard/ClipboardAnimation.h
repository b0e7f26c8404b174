#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

namespace mimora {

/**
 * An animation as the clipboard offers it, in this order: our mark (see ClipboardMark.h), the GIF
 * as image/gif, the frame on screen as image/png for programs that take only still pictures (when
 * shownPng is not empty), and the GIF's file as a URL (when file is not empty), which chat
 * programs take. Every format is made before it is offered: nothing is encoded when a program
 * asks for it. The caller owns the result.
 */
QMimeData *ClipboardAnimation(const QByteArray &gif, const QByteArray &shownPng,
                              const QString &file);

} // namespace mimora
