#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

// Runs action on the widget find() returns once there is one, polled from inside whatever
// event loop then runs: a modal dialog's, a menu's.
template <typename Widget>
void WhenOpens(std::function<Widget *()> find, std::function<void(Widget *)> action)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, action] {
        if (Widget *widget = find()) {
            poll->stop();
            poll->deleteLater();
            action(widget);
        }
    });
    poll->start();
}

// The modal dialog of the given kind.
template <typename Dialog> void WhenModalOpens(std::function<void(Dialog *)> action)
{
    WhenOpens<Dialog>([] { return qobject_cast<Dialog *>(QApplication::activeModalWidget()); },
                      action);
}

// The pop-up menu.
inline void WhenMenuOpens(std::function<void(QMenu *)> action)
{
    WhenOpens<QMenu>([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); },
                     action);
}

// The menu's entry with this text; null when there is none.
inline QAction *MenuEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}
