/*
 * Binds the window-wide shortcuts for saving, copying, pasting, opening, the view and the captions
 * to their handlers through EventRules. Every lambda copies Controls by value, while the export
 * queue and the animation exports are captured by reference and so must outlive these shortcuts.
 */
#include "app/handlers/KeyboardShortcuts.h"

#include "app/EventRules.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/PictureInput.h"
#include "app/handlers/captions/CaptionListHandlers.h"
#include "app/handlers/export/ExportHandlers.h"
#include "app/widgets/Controls.h"
#include "app/widgets/EditBoxes.h"

#include <QShortcut>

namespace mimora {

namespace {

void WireCaptionShortcuts(const Controls &c, EventRules &rules)
{
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_T)),
               &QShortcut::activated, [c] { AddCaption(c); });
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)),
               &QShortcut::activated, [c] { ApplyClassicLayout(c); });
    // In an edit box Ctrl+Delete deletes a word, and never a caption.
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_Delete)),
               &QShortcut::activated, [c] {
                   if (!EditBoxHasFocus())
                       DeleteSelectedCaption(c);
               });
}

} // namespace

QShortcut *AddWindowShortcut(QWidget *window, const QKeySequence &keys)
{
    // Parented to the window, which deletes it. With Qt::WindowShortcut it fires wherever the
    // focus is inside that window, edit boxes included, so a handler that must not act there has
    // to check EditBoxHasFocus itself.
    return new QShortcut(keys, window, nullptr, nullptr, Qt::WindowShortcut);
}

void WireKeyboardShortcuts(const Controls &c, EventRules &rules, ExportQueue &exports,
                           AnimationExports &animations)
{
    // Save and copy hand the same queue and animation exports to their handlers, so both go
    // through one export path.
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_S)),
               &QShortcut::activated,
               [c, &exports, &animations] { SavePicture(c, exports, animations); });
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)),
               &QShortcut::activated,
               [c, &exports, &animations] { CopyPicture(c, exports, animations); });
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_V)),
               &QShortcut::activated, [c] { PastePicture(c); });
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_O)),
               &QShortcut::activated, [c] { OpenPicture(c); });
    // Ctrl+0 and Ctrl+1 change only the view; the canvas keeps its size and place.
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_0)),
               &QShortcut::activated, [c] { FitView(c); });
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_1)),
               &QShortcut::activated, [c] { ShowActualPixels(c); });
    WireCaptionShortcuts(c, rules);
}

} // namespace mimora
