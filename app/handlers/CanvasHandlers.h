#pragma once

#include <QStringList>

#include <functional>

namespace mimora {

struct Controls;
struct LoadedPicture;
struct LoadResult;

/** Rewrites the size readout from the canvas's current width and height. */
void RefreshDimensionReadout(const Controls &c);

/**
 * After a new picture came onto the canvas: the view shows all of it (never enlarged), and
 * the caption controls count in the unit that opening sets.
 */
void OpenNewPicture(const Controls &c);

/** Shows the selected template at its display size and resets the export buttons' texts. */
void ApplyTemplate(const Controls &c);

/** Puts the canvas back home and scales its height, then its width, by factor. */
void ZoomCanvas(const Controls &c, double factor);

/**
 * Puts the canvas back home at the picture's own size, the way back from any zoom (a 0 × 0
 * canvas included); nothing happens without a decoded picture.
 */
void RestorePictureSize(const Controls &c);

/** The view shows all of the canvas, as large as the field allows; the canvas stays. */
void FitView(const Controls &c);

/** The view shows the canvas pixel for pixel; the canvas stays. */
void ShowActualPixels(const Controls &c);

/**
 * Starts loading the first of nativePaths (as the file system names them) that holds a readable
 * picture, off the UI thread, and shows it at its own size once read; a load started later, or a
 * template chosen, wins over it. A list with nothing readable changes nothing; then unreadable
 * runs, if given.
 */
void LoadDroppedPhoto(const Controls &c, const QList<QByteArray> &nativePaths,
                      std::function<void()> unreadable = {});

/** The same for paths as text. */
void LoadDroppedPhoto(const Controls &c, const QStringList &paths);

/** Shows a loaded picture at its own size, like a dropped file. */
void ShowLoadedPicture(const Controls &c, LoadedPicture picture);

/**
 * What a load brought, shown: a picture on the canvas, a video in the clip dialog, else the
 * problem told, else unreadable run, if given.
 */
void ShowLoadResult(const Controls &c, LoadResult result, const std::function<void()> &unreadable);

/** Tells why something that came in was not shown, beside the picture's field. */
void TellLoadProblem(const Controls &c, const QString &problem);

} // namespace mimora
