/*
 * Builds the effect entries for the selected caption and offers them on caption views and in the
 * text box's menu. Each entry reads the selected index once, when the menu is built, and edits
 * that caption by copying its value, changing one field and setting it back through
 * CaptionList::set. OfferCaptionEffects gives each caption view a custom context menu, and views
 * added later get one through viewAdded. A right click selects that caption first and then shows
 * the menu on the main window.
 */
#include "app/handlers/menus/CaptionEffectsMenu.h"

#include "app/handlers/animation/ShownFramesEntry.h"
#include "app/widgets/EditBoxes.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "caption/colour/Colorref.h"

#include <QColorDialog>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace mimora {

namespace {

// A checkable entry that switches one of the caption's flags.
template <typename Flag>
void AddToggle(QMenu *menu, CaptionList &captions, int index, const QString &text, Flag flag)
{
    // flag returns a reference into a CaptionValue, so one lambda both reads the check state and
    // writes the new one.
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    CaptionValue caption = captions.at(index);
    // The check mark shows the value as it was when the menu was built.
    action->setChecked(flag(caption));
    QObject::connect(action, &QAction::toggled, &captions, [&captions, index, flag](bool on) {
        // The caption is read again at the moment of the toggle, so changes made to its other
        // fields since the menu was built are kept.
        CaptionValue changed = captions.at(index);
        flag(changed) = on;
        captions.set(index, changed);
    });
}

void ChooseOutlineColour(CaptionList &captions, int index, QWidget *parent)
{
    const CaptionValue &caption = captions.at(index);
    QColorDialog dialog(ColorrefToQColor(OutlineColour(caption.effects, caption.colour)), parent);
    dialog.setWindowTitle(QStringLiteral("描边颜色"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // The captions may go while the dialog waits (the window closes).
    const QPointer<CaptionList> alive(&captions);
    // exec runs an event loop, so the list can be destroyed or can shrink while the dialog waits.
    // Both are checked before index is used.
    if (dialog.exec() != QDialog::Accepted || !alive || index >= captions.count())
        return;
    CaptionValue changed = captions.at(index);
    // Picking a colour also turns the outline on.
    changed.effects.outline = true;
    changed.effects.outlineColour = QColorToColorref(dialog.selectedColor());
    captions.set(index, changed);
}

void ShowCaptionMenu(CaptionList &captions, FieldView &field, CaptionLabel *view, const QPoint &at,
                     const CanvasView *canvas)
{
    // On the main window, not the view: "删除文字" may take the view away while the menu is
    // open, and a menu of the field's scene would be drawn inside the field, scaled with it.
    QMenu menu(field.window());
    AddCaptionEffectActions(&menu, captions, canvas);
    menu.exec(field.toGlobal(view, at));
}

void ShowEditBoxMenu(TextEditBox *box, CaptionList &captions, const QPoint &at,
                     const CanvasView *canvas)
{
    // The unique_ptr deletes the standard menu once exec returns.
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    menu->addSeparator();
    AddCaptionEffectActions(menu.get(), captions, canvas);
    menu->exec(box->viewport()->mapToGlobal(at));
}

void OfferViewMenu(CaptionList &captions, CaptionStack &views, FieldView &field, CaptionLabel *view,
                   const CanvasView *canvas)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view,
                     [&captions, &views, &field, view, canvas](const QPoint &at) {
                         // Selecting first makes AddCaptionEffectActions read this view's index as
                         // the selected one.
                         captions.select(views.indexOf(view));
                         ShowCaptionMenu(captions, field, view, at, canvas);
                     });
}

} // namespace

void AddCaptionEffectActions(QMenu *menu, CaptionList &captions, const CanvasView *canvas)
{
    // Every entry below acts on this index, fixed at build time, whatever is selected later.
    const int index = captions.selected();
    AddToggle(menu, captions, index, QStringLiteral("文字描边"),
              [](CaptionValue &c) -> bool & { return c.effects.outline; });
    AddToggle(menu, captions, index, QStringLiteral("文字阴影"),
              [](CaptionValue &c) -> bool & { return c.effects.shadow; });
    // The colour dialog's parent is the window of the menu's parent, or none when the menu has no
    // parent.
    QWidget *parent = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    QObject::connect(menu->addAction(QStringLiteral("描边颜色...")), &QAction::triggered, &captions,
                     [&captions, index, parent] { ChooseOutlineColour(captions, index, parent); });
    AddToggle(menu, captions, index, QStringLiteral("全部大写"),
              [](CaptionValue &c) -> bool & { return c.allCaps; });
    QAction *remove = menu->addAction(QStringLiteral("删除文字"));
    // Greyed while only one caption remains, so this entry never removes the last one.
    remove->setEnabled(captions.count() > 1);
    QObject::connect(remove, &QAction::triggered, &captions,
                     [&captions, index] { captions.remove(index); });
    AddToggle(menu, captions, index, QStringLiteral("自动字号"),
              [](CaptionValue &c) -> bool & { return c.autoSize; });
    // The shown-frames entry appears only when a canvas is given.
    if (canvas)
        AddShownFramesEntry(menu, captions, *canvas);
}

void OfferCaptionEffects(CaptionList &captions, CaptionStack &views, FieldView &field,
                         TextEditBox *box, const CanvasView *canvas)
{
    for (QWidget *view : views.widgets())
        OfferViewMenu(captions, views, field, static_cast<CaptionLabel *>(view), canvas);
    // Views created later get the same menu as those that exist now.
    QObject::connect(&views, &CaptionStack::viewAdded, &views,
                     [&captions, &views, &field, canvas](CaptionLabel *view) {
                         OfferViewMenu(captions, views, field, view, canvas);
                     });
    // The box's viewport reports the position; the standard entries stay the box's own.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        box, &QWidget::customContextMenuRequested, box,
        [box, &captions, canvas](const QPoint &at) { ShowEditBoxMenu(box, captions, at, canvas); });
}

} // namespace mimora
