#pragma once

#include "app/widgets/Controls.h"
#include "history/session/SessionRecord.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <memory>

class QLabel;

namespace mimora {

class SessionSlot;

/**
 * Keeps the composition in the session folder, so that work outlives the program: a while
 * after each change, and once more at the end, the field's values are taken on the UI thread
 * and written by a worker. At start the last composition of a program that has ended is read
 * by the worker and put under the history as its oldest step, "恢复上次的图片", with a hint in
 * the field's title row until the first change.
 */
class SessionKeeper : public QObject
{
public:
    /** Waits this long after a change for more before writing. */
    static constexpr int kWriteDelayMs = 1500;

    SessionKeeper(const Controls &c, const QString &folder, QObject *parent = nullptr);
    /** Waits for a write under way. */
    ~SessionKeeper() override;

    /** Reads the last composition off the UI thread and offers it when it is there. */
    void offerLast();
    /** Writes the composition now, if it changed since the last write, and waits for it. */
    void keepNow();

private:
    void noteChange();
    void writeSoon();
    void offer(SessionRecord record);
    void restoreView(const ImageData &picture, double scale, QPoint scroll);
    void hideHint();

    Controls m_c;
    QString m_folder;
    std::shared_ptr<SessionSlot> m_slot; // touched by the worker only
    QThreadPool m_worker;                // one thread: reads and writes in the order asked
    QTimer m_delay;
    bool m_edited = false;  // something changed since start: there is work to keep
    bool m_changed = false; // and since the last write
    QMetaObject::Connection m_viewWait;
    QLabel *m_hint = nullptr;
};

} // namespace mimora
