#include "app/KeyboardShortcuts.h"

#include "app/CanvasHandlers.h"
#include "app/CaptionListHandlers.h"
#include "app/Controls.h"
#include "app/EditBoxes.h"
#include "app/EventRules.h"
#include "app/ExportHandlers.h"
#include "app/PictureInput.h"

#include <QShortcut>

namespace mimora {

namespace {

QShortcut *AddShortcut(QWidget *window, const QKeySequence &keys)
{
    // Window-wide, so they work whichever control has the focus; an edit box
    // claims its own keys (Ctrl+C, Ctrl+V, ...) before a shortcut sees them.
    return new QShortcut(keys, window, nullptr, nullptr, Qt::WindowShortcut);
}

void WireCaptionShortcuts(const Controls &c, EventRules &rules)
{
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_T)), &QShortcut::activated,
               [c] { AddCaption(c); });
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)),
               &QShortcut::activated, [c] { ApplyClassicLayout(c); });
    // In an edit box Ctrl+Delete deletes a word, and never a caption.
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_Delete)),
               &QShortcut::activated, [c] {
                   if (!EditBoxHasFocus())
                       DeleteSelectedCaption(c);
               });
}

} // namespace

void WireKeyboardShortcuts(const Controls &c, EventRules &rules, ExportQueue &exports)
{
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_S)), &QShortcut::activated,
               [c, &exports] { SavePicture(c, exports); });
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)),
               &QShortcut::activated, [c, &exports] { CopyPicture(c, exports); });
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_V)), &QShortcut::activated,
               [c] { PastePicture(c); });
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_O)), &QShortcut::activated,
               [c] { OpenPicture(c); });
    // Fit is the way back from any zoom, a 0 × 0 canvas included.
    rules.bind(AddShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_0)), &QShortcut::activated,
               [c] { FitCanvas(c); });
    WireCaptionShortcuts(c, rules);
}

} // namespace mimora
