/*
 * Builds the right-click menus that switch a caption's outline and shadow and choose its outline
 * colour. Every entry reads the caption's effects when the menu is built. When an entry is used,
 * it copies the whole effect set, changes one field and writes it back through setEffects, so the
 * other effects stay as they were. OfferCaptionEffects hooks two places, the caption itself and
 * its edit box. The edit box's menu keeps the box's standard entries, then a separator, then the
 * same effect entries.
 */
#include "app/CaptionEffectsMenu.h"

#include "app/EditBoxes.h"
#include "caption/CaptionLabel.h"
#include "caption/Colorref.h"

#include <QColorDialog>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace mimora {

namespace {

// A checkable entry that switches one of the caption's effects.
void AddEffectToggle(QMenu *menu, CaptionLabel *caption, const QString &text,
                     bool CaptionEffects::*effect)
{
    // effect points to a bool member of CaptionEffects, so one function serves both the outline
    // and the shadow toggle.
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(caption->effects().*effect);
    // With caption as the context object, the connection is dropped when the caption is destroyed.
    // Turning the shadow off, for example, leaves the outline and its colour untouched.
    QObject::connect(action, &QAction::toggled, caption, [caption, effect](bool on) {
        CaptionEffects changed = caption->effects();
        changed.*effect = on;
        caption->setEffects(changed);
    });
}

void ChooseOutlineColour(CaptionLabel *caption)
{
    // The dialog opens at the colour OutlineColour gives for the current effects and the caption's
    // text colour.
    const std::uint32_t current = OutlineColour(caption->effects(), caption->colour());
    QColorDialog dialog(ColorrefToQColor(current), caption->window());
    dialog.setWindowTitle(QStringLiteral("描边颜色"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // The caption may go while the dialog waits (the window closes).
    const QPointer<CaptionLabel> alive(caption);
    // After a cancel, or when the caption was destroyed while the dialog ran, nothing is written;
    // without the check the lines below would touch a deleted widget.
    if (dialog.exec() != QDialog::Accepted || !alive)
        return;
    CaptionEffects effects = caption->effects();
    // Choosing a colour also switches the outline on, even if it was off.
    effects.outline = true;
    effects.outlineColour = QColorToColorref(dialog.selectedColor());
    caption->setEffects(effects);
}

void ShowCaptionMenu(CaptionLabel *caption, const QPoint &at)
{
    // The menu is a child of the caption and lives on the stack; exec blocks until an entry is
    // chosen or the menu closes.
    QMenu menu(caption);
    AddCaptionEffectActions(&menu, caption);
    menu.exec(caption->mapToGlobal(at));
}

void ShowEditBoxMenu(TextEditBox *box, CaptionLabel *caption, const QPoint &at)
{
    // createStandardContextMenu hands ownership to the caller; the unique_ptr deletes the menu
    // when the function returns.
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    menu->addSeparator();
    AddCaptionEffectActions(menu.get(), caption);
    menu->exec(box->viewport()->mapToGlobal(at));
}

} // namespace

void AddCaptionEffectActions(QMenu *menu, CaptionLabel *caption)
{
    AddEffectToggle(menu, caption, QStringLiteral("文字描边"), &CaptionEffects::outline);
    AddEffectToggle(menu, caption, QStringLiteral("文字阴影"), &CaptionEffects::shadow);
    QObject::connect(menu->addAction(QStringLiteral("描边颜色...")), &QAction::triggered, caption,
                     [caption] { ChooseOutlineColour(caption); });
}

void OfferCaptionEffects(CaptionLabel *caption, TextEditBox *box)
{
    // CustomContextMenu makes the widget emit customContextMenuRequested instead of running its
    // default menu handling.
    caption->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(caption, &QWidget::customContextMenuRequested, caption,
                     [caption](const QPoint &at) { ShowCaptionMenu(caption, at); });
    // The box's viewport reports the position; the standard entries stay the box's own.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QWidget::customContextMenuRequested, box,
                     [box, caption](const QPoint &at) { ShowEditBoxMenu(box, caption, at); });
}

} // namespace mimora
