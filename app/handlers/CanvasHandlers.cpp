/*
 * Handlers that put pictures onto the canvas and change its size: templates, zooms, the return to
 * the picture's own size, and loads of dropped or chosen files. A load runs through pictureLoader,
 * off the UI thread, and comes back through ShowLoadResult, which sends a picture to
 * ShowLoadedPicture, a video to the clip dialog and a problem to TellLoadProblem.
 * ShowLoadedPicture and the catalogue branch of ApplyTemplate both end in OpenNewPicture, which
 * refits the band, resets the view and the caption units, and rewrites the size readout.
 */
#include "app/handlers/CanvasHandlers.h"

#include "app/TestHooks.h"
#include "app/handlers/OwnTemplateHandlers.h"
#include "app/handlers/captions/BandCaptionHandlers.h"
#include "app/handlers/clips/ClipHandlers.h"
#include "app/widgets/Controls.h"
#include "app/widgets/ListBox.h"
#include "canvas/DimensionReadout.h"
#include "canvas/clips/FirstInput.h"
#include "canvas/clips/VideoClip.h"
#include "canvas/library/RecentPictures.h"
#include "canvas/loading/LoadedPicture.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "canvas/view/Zoom.h"
#include "caption/CaptionList.h"

#include <QLabel>
#include <QPushButton>
#include <QToolTip>

#include <cstdio>

namespace mimora {

void RefreshDimensionReadout(const Controls &c)
{
    c.widthReadout->setText(WidthReadout(c.canvas->width()));
    c.heightReadout->setText(HeightReadout(c.canvas->height()));
}

void OpenNewPicture(const Controls &c)
{
    // A caption band keeps its caption and takes the new picture's width.
    FitBandToPicture(c, c.canvas->size());
    // showNewPicture must run before changeUnits, because the caption units are worked out from
    // the view scale that it leaves behind.
    c.field->showNewPicture();
    // The captions keep their size and place as the controls count them.
    c.captions->changeUnits(CaptionUnits::ForOpeningScale(c.field->viewScale()),
                            c.canvas->geometry().topLeft());
    RefreshDimensionReadout(c);
}

void ApplyTemplate(const Controls &c)
{
    const int selection = c.templateList->selection();
    const auto &catalogue = TemplateCatalogue();
    // Rows below the catalogue size are built-in templates, and higher rows are the person's own,
    // shifted down by that size: with 8 built-ins, row 10 is own template 2. A negative selection
    // only resets the button texts.
    if (selection >= 0 && selection < static_cast<int>(catalogue.size())) {
        const TemplateEntry &entry = catalogue[selection];
        // The person's latest choice wins over a picture still being read.
        c.pictureLoader->cancel();
        c.canvas->setPicture(TemplatePicture(selection));
        c.canvas->setWidth(entry.displayWidth);
        c.canvas->setHeight(entry.displayHeight);
        OpenNewPicture(c);
        // recentPictures may be null. A template has no source path, so an empty path is noted.
        if (c.recentPictures)
            c.recentPictures->noteShown({});
    } else if (selection >= static_cast<int>(catalogue.size())) {
        ApplyOwnTemplate(c, selection - static_cast<int>(catalogue.size()));
    }
    // The button texts are reset whichever branch ran, even when no row was selected.
    c.copyButton->setText(QStringLiteral("复制图片"));
    c.saveButton->setText(QStringLiteral("保存到桌面"));
}

void ZoomCanvas(const Controls &c, double factor)
{
    // The picture zooms; a caption band is laid out again for its new width.
    const int pictureHeight = c.canvas->pictureGeometry().height();
    c.canvas->setLeft(kCanvasHomeLeft);
    c.canvas->setTop(kCanvasHomeTop);
    c.canvas->setHeight(ZoomedSide(pictureHeight, factor));
    c.canvas->setWidth(ZoomedSide(c.canvas->width(), factor));
    FitBandToPicture(c, c.canvas->size());
    RefreshDimensionReadout(c);
}

void RestorePictureSize(const Controls &c)
{
    const QSize own = c.canvas->pictureSize();
    // QSize::isEmpty is true when either side is 0 or less, so without a decoded picture the
    // canvas is left untouched.
    if (own.isEmpty())
        return;
    c.canvas->setLeft(kCanvasHomeLeft);
    c.canvas->setTop(kCanvasHomeTop);
    c.canvas->setHeight(own.height());
    c.canvas->setWidth(own.width());
    FitBandToPicture(c, c.canvas->size());
    RefreshDimensionReadout(c);
}

void FitView(const Controls &c)
{
    c.field->fitView();
}

void ShowActualPixels(const Controls &c)
{
    c.field->showActualPixels();
}

void ShowLoadedPicture(const Controls &c, LoadedPicture picture)
{
    // The size is copied out before decoded is moved into the canvas, because reading it
    // afterwards would read a moved-from value.
    const QSize size = picture.decoded.size;
    c.canvas->setPicture(picture.bytes, std::move(picture.decoded));
    c.canvas->setSourceFile(picture.sourceFile);
    c.canvas->setWidth(size.width());
    c.canvas->setHeight(size.height());
    OpenNewPicture(c);
    if (c.recentPictures)
        c.recentPictures->noteShown(picture.sourcePath);
}

void ShowLoadResult(const Controls &c, LoadResult result, const std::function<void()> &unreadable)
{
    // The checks run in order, so a result holding both a picture and a video shows only the
    // picture; with nothing loaded and no problem text, unreadable runs if it is set.
    if (result.picture)
        ShowLoadedPicture(c, std::move(*result.picture));
    else if (result.video)
        OpenClipDialog(c, *result.video);
    else if (!result.problem.isEmpty())
        TellLoadProblem(c, result.problem);
    else if (unreadable)
        unreadable();
}

void TellLoadProblem(const Controls &c, const QString &problem)
{
    // The problem also goes to standard error and to the test harness, so it can be seen even
    // where the tooltip is not.
    std::fprintf(stderr, "Mimora: %s\n", qPrintable(problem));
    TellTestHarness(QStringLiteral("told %1").arg(problem));
    // Beside the field, not on the canvas: the canvas lives in the field's scene.
    QToolTip::showText(c.field->toGlobal(c.canvas, QPoint(0, 0)), problem, c.field);
}

void LoadDroppedPhoto(const Controls &c, const QList<QByteArray> &nativePaths,
                      std::function<void()> unreadable)
{
    // nativePaths is captured by value because the first function runs off the UI thread after
    // this call has returned; the second function copies c and shows whatever the load brought.
    c.pictureLoader->start(
        [nativePaths](const std::atomic_bool &cancelled) {
            return LoadFirstPictureOrVideo(nativePaths, cancelled);
        },
        [c, unreadable](LoadResult result) { ShowLoadResult(c, std::move(result), unreadable); });
}

void LoadDroppedPhoto(const Controls &c, const QStringList &paths)
{
    // Turns text paths into file-system names and passes no unreadable callback.
    LoadDroppedPhoto(c, NativePaths(paths));
}

} // namespace mimora
