#pragma once

class QMimeData;

namespace mimora {

struct Controls;

/** Whether offer holds anything LoadOfferedPicture would try: local files, picture data or
 *  an image; whether it is readable shows only when it is tried. */
bool OffersPicture(const QMimeData *offer);

/**
 * Shows the picture a clipboard or drag offers, exactly like a drop: local files first (the
 * first readable one), else the picture data formats it offers, else an image held in this
 * program (its own copy). False, with nothing changed, when nothing offered is readable.
 */
bool LoadOfferedPicture(const Controls &c, const QMimeData *offer);

/** Ctrl+V outside the edit boxes: the clipboard's picture onto the canvas. */
void PastePicture(const Controls &c);

/** Ctrl+O: a file dialog for the readable formats; the chosen file is shown like a drop. */
void OpenPicture(const Controls &c);

} // namespace mimora
