#include "export/still/CaptureCanvas.h"

#include "export/still/CaptureFormat.h"
#include "export/still/WidgetStripSource.h"

namespace mimora {

QByteArray CaptureCanvas(QWidget *canvas, const QList<QWidget *> &captions, int width, int height)
{
    // A size that differs from the canvas's is a stale reading; a picture of that size
    // would show something other than the canvas.
    if (!canvas || width <= 0 || height <= 0 || canvas->size() != QSize(width, height))
        return {};
    WidgetStripSource source(canvas, captions);
    return EncodeCapture(source);
}

} // namespace mimora
