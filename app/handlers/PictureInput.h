#pragma once

#include <functional>

class QObject;

namespace mimora {

struct Controls;

/**
 * Answers whether the clipboard offers anything a paste would try (files, picture data, this
 * program's own copy), from the types it lists; whether it is readable shows only when it is
 * tried. The answer comes at once where the clipboard is at hand, else later, from a worker,
 * and never after context is gone; an owner that does not list its types in time means no.
 */
void AskWhetherClipboardOffersPicture(QObject *context, std::function<void(bool)> answer);

/**
 * Ctrl+V outside the edit boxes: the clipboard's picture onto the canvas, tried exactly like a
 * drop (local files first, the first readable one), else the bytes of the best picture type
 * offered, else this program's own copy. Read and decoded off the UI thread; nothing changes
 * when nothing offered is readable, and a clipboard that does not hand its content over
 * within 2 s is given up with a message. A Wayland desktop that lets no program read its
 * clipboard off the UI thread (no clipboard control interface) gets a message instead of a wait.
 */
void PastePicture(const Controls &c);

/** Ctrl+O: a file dialog for the readable formats; the chosen file is shown like a drop. */
void OpenPicture(const Controls &c);

} // namespace mimora
