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

QAction *AddToggle(QMenu *menu, const QString &text, bool on)
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(on);
    return action;
}

void ChooseOutlineColour(CaptionLabel *caption)
{
    const std::uint32_t current = OutlineColour(caption->effects(), caption->colour());
    QColorDialog dialog(ColorrefToQColor(current), caption->window());
    dialog.setWindowTitle(QStringLiteral("描边颜色"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // The caption may go while the dialog waits (the window closes).
    const QPointer<CaptionLabel> alive(caption);
    if (dialog.exec() != QDialog::Accepted || !alive)
        return;
    CaptionEffects effects = caption->effects();
    effects.outline = true;
    effects.outlineColour = QColorToColorref(dialog.selectedColor());
    caption->setEffects(effects);
}

void ShowCaptionMenu(CaptionLabel *caption, const QPoint &at)
{
    QMenu menu(caption);
    AddCaptionEffectActions(&menu, caption);
    menu.exec(caption->mapToGlobal(at));
}

void ShowEditBoxMenu(TextEditBox *box, CaptionLabel *caption, const QPoint &at)
{
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    menu->addSeparator();
    AddCaptionEffectActions(menu.get(), caption);
    menu->exec(box->viewport()->mapToGlobal(at));
}

} // namespace

void AddCaptionEffectActions(QMenu *menu, CaptionLabel *caption)
{
    const CaptionEffects effects = caption->effects();
    QObject::connect(AddToggle(menu, QStringLiteral("文字描边"), effects.outline),
                     &QAction::toggled, caption, [caption](bool on) {
                         CaptionEffects changed = caption->effects();
                         changed.outline = on;
                         caption->setEffects(changed);
                     });
    QObject::connect(AddToggle(menu, QStringLiteral("文字阴影"), effects.shadow), &QAction::toggled,
                     caption, [caption](bool on) {
                         CaptionEffects changed = caption->effects();
                         changed.shadow = on;
                         caption->setEffects(changed);
                     });
    QObject::connect(menu->addAction(QStringLiteral("描边颜色...")), &QAction::triggered, caption,
                     [caption] { ChooseOutlineColour(caption); });
}

void OfferCaptionEffects(CaptionLabel *caption, TextEditBox *box)
{
    caption->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(caption, &QWidget::customContextMenuRequested, caption,
                     [caption](const QPoint &at) { ShowCaptionMenu(caption, at); });
    // The box's viewport reports the position; the standard entries stay the box's own.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QWidget::customContextMenuRequested, box,
                     [box, caption](const QPoint &at) { ShowEditBoxMenu(box, caption, at); });
}

} // namespace mimora
