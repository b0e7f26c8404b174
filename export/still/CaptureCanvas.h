#pragma once

#include <QByteArray>
#include <QList>

class QWidget;

namespace mimora {

/**
 * Captures the canvas as shown, the captions included where they lie over the canvas, in
 * the capture format (see CaptureFormat.h). captions are stacked as given, the last in
 * front. width and height are the canvas's current size as the caller just read it; when
 * they do not match the canvas (or are not positive) the result is empty, as it is when
 * there is no canvas.
 */
QByteArray CaptureCanvas(QWidget *canvas, const QList<QWidget *> &captions, int width, int height);

} // namespace mimora
