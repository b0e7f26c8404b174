/*
 * Handlers that change the canvas from the controls: choosing a template, zooming, fitting and
 * loading a picture's bytes. Each path that changes the canvas's size ends by rewriting the width
 * and height readout, so the readout always matches the canvas. Zoom and fit first put the canvas
 * back at its home position, then set its size. LoadDroppedPhoto reads each path in turn and hands
 * the bytes to LoadPhotoData, which decodes them once and gives the canvas both the bytes and the
 * decoded picture.
 */
#include "app/CanvasHandlers.h"

#include "app/Controls.h"
#include "app/ListBox.h"
#include "canvas/CanvasView.h"
#include "canvas/DimensionReadout.h"
#include "canvas/Zoom.h"
#include "canvas/decode/DroppedFile.h"
#include "canvas/decode/PictureDecoder.h"
#include "canvas/templates/TemplateCatalogue.h"

#include <QLabel>
#include <QPushButton>

namespace mimora {

void RefreshDimensionReadout(const Controls &c)
{
    c.widthReadout->setText(WidthReadout(c.canvas->width()));
    c.heightReadout->setText(HeightReadout(c.canvas->height()));
}

void ApplyTemplate(const Controls &c)
{
    // A selection outside the catalogue, such as -1 for none, leaves the canvas as it is, but the
    // button texts below are still reset.
    const int selection = c.templateList->selection();
    const auto &catalogue = TemplateCatalogue();
    if (selection >= 0 && selection < static_cast<int>(catalogue.size())) {
        const TemplateEntry &entry = catalogue[selection];
        c.canvas->setPicture(TemplatePicture(selection));
        c.canvas->setWidth(entry.displayWidth);
        c.canvas->setHeight(entry.displayHeight);
        RefreshDimensionReadout(c);
    }
    // Clears any success or failure text an earlier copy or save left on the buttons.
    c.copyButton->setText(QStringLiteral("复制图片"));
    c.saveButton->setText(QStringLiteral("保存到桌面"));
}

void ZoomCanvas(const Controls &c, double factor)
{
    c.canvas->setLeft(kCanvasHomeLeft);
    c.canvas->setTop(kCanvasHomeTop);
    // Height is scaled before width, each side on its own through ZoomedSide.
    c.canvas->setHeight(ZoomedSide(c.canvas->height(), factor));
    c.canvas->setWidth(ZoomedSide(c.canvas->width(), factor));
    RefreshDimensionReadout(c);
}

void FitCanvas(const Controls &c)
{
    const QSize fitted =
        FittedSize(c.canvas->pictureSize(), QSize(kCanvasFieldWidth, kCanvasFieldHeight));
    // With no picture size to fit, the fitted size is empty and the function returns before the
    // canvas moves, so position and readout stay as they were.
    if (fitted.isEmpty())
        return;
    c.canvas->setLeft(kCanvasHomeLeft);
    c.canvas->setTop(kCanvasHomeTop);
    c.canvas->setHeight(fitted.height());
    c.canvas->setWidth(fitted.width());
    RefreshDimensionReadout(c);
}

bool LoadPhotoData(const Controls &c, const QByteArray &data)
{
    std::optional<DecodedPicture> picture = DecodePicture(data);
    // Bytes that do not decode return false before anything is touched.
    if (!picture)
        return false;
    // The size is read here because the picture is moved into the canvas on the next line.
    const QSize size = picture->size;
    c.canvas->setPicture(data, std::move(picture));
    c.canvas->setWidth(size.width());
    c.canvas->setHeight(size.height());
    RefreshDimensionReadout(c);
    return true;
}

bool LoadDroppedPhoto(const Controls &c, const QStringList &paths)
{
    // Paths are tried in order and the first that loads ends the loop: with [notes.txt,
    // photo.png], notes.txt fails to decode and photo.png is shown.
    for (const QString &path : paths) {
        // Read once: the same bytes are decoded for the size and kept by the canvas.
        const std::optional<QByteArray> data = ReadDroppedFile(path);
        if (data && LoadPhotoData(c, *data))
            return true;
    }
    return false;
}

} // namespace mimora
