/*
 * Builds the "动画" submenu. Each entry hands its TimeEdit, or the subtitle request, to a handler
 * that captures c by value.
 */
#include "app/handlers/menus/AnimationMenu.h"

#include "app/handlers/animation/TimeEditHandlers.h"
#include "app/handlers/clips/ClipHandlers.h"
#include "app/widgets/Controls.h"
#include "canvas/timing/TimeEdit.h"

#include <QMenu>

namespace mimora {

QMenu *BuildAnimationMenu(const Controls &c, QWidget *parent)
{
    auto *menu = new QMenu(QStringLiteral("动画"), parent);
    // The whole submenu is greyed when CanvasIsAnimated says no, yet it is still built.
    menu->setEnabled(CanvasIsAnimated(c));
    AddClipEntry(c, *menu);
    QMenu *speeds = menu->addMenu(QStringLiteral("速度"));
    // There is one entry per element of kSpeeds, in the order of that array.
    for (const TimeEdit &speed : kSpeeds)
        speeds->addAction(SpeedText(speed), menu, [c, speed] { EditAnimationTime(c, speed); });
    for (const TimeEdit::Kind kind : {TimeEdit::Kind::Reverse, TimeEdit::Kind::Boomerang}) {
        // Reverse and Boomerang carry only their kind, and TimeEditName gives each entry its
        // label.
        const TimeEdit edit{kind};
        menu->addAction(TimeEditName(edit), menu, [c, edit] { EditAnimationTime(c, edit); });
    }
    menu->addAction(QStringLiteral("台词字幕"), menu, [c] { AddSubtitle(c); });
    return menu;
}

} // namespace mimora
