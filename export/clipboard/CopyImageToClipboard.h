#pragma once

#include <QByteArray>
#include <QImage>

namespace mimora {

/**
 * Puts the picture held by capture (see CaptureFormat.h) on the system clipboard (see
 * ClipboardPicture); other programs can then paste it as PNG or BMP. Returns true
 * only when the clipboard really holds it afterwards: false for an empty or undecodable
 * capture, without touching the clipboard, and false when the platform did not take it
 * (e.g. another X11 client kept the clipboard). Needs a QGuiApplication.
 */
bool CopyImageToClipboard(const QByteArray &capture);

/** The same for a capture already decoded (DecodeCapture); false for a null image. */
bool CopyImageToClipboard(const QImage &image);

} // namespace mimora
