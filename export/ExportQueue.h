#pragma once

#include "export/files/SaveToFolder.h"
#include "export/still/PictureSnapshot.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace mimora {

/**
 * Copies and saves snapshots of the picture off the GUI thread, one job at a time in the order
 * they were asked for: a job waits while another runs, so two saves never interleave. Each
 * job paints its snapshot strip by strip on a worker thread and reports its progress; the
 * clipboard is set on the GUI thread when the capture is done. Signals arrive on the thread
 * the queue lives on.
 */
class ExportQueue : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Copy,
        Save
    };

    explicit ExportQueue(QObject *parent = nullptr);
    /**
     * Returns only when no job of the queue runs any longer: waiting copies are dropped and a
     * running copy is cancelled (the clipboard is not touched), every save already asked for
     * is finished. Nothing is left half-written either way (see SaveToFolder).
     */
    ~ExportQueue() override;

    /** Queues putting the snapshot on the clipboard, in the capture format's pixels. */
    void copy(PictureSnapshot snapshot);
    /** Queues saving the snapshot as a JPEG in folder, named for when (see SaveToFolder). */
    void save(PictureSnapshot snapshot, const QString &folder, const QDateTime &when);

    /** Nothing runs and nothing waits. */
    bool isIdle() const { return !m_running && m_waiting.empty(); }

signals:
    /** A job started (0) or painted more of its picture: percent of its rows, 0 … 100. */
    void progressed(mimora::ExportQueue::Kind kind, int percent);
    /** A copy ended: whether the clipboard holds the picture now. */
    void copied(bool ok);
    /** A save ended. */
    void saved(const mimora::SaveResult &result);
    /** The last job ended and nothing waits (after its copied() or saved()). */
    void idle();

private:
    struct Job
    {
        Kind kind;
        PictureSnapshot snapshot;
        QString folder;
        QDateTime when;
    };
    struct Outcome
    {
        SaveResult saved;
        QImage copied;
    };

    void enqueue(Job job);
    void startNext();
    void finish(Kind kind, const Outcome &outcome);
    static Outcome run(Job &job, const std::atomic<bool> &cancel,
                       const std::function<void(int)> &progress);

    std::deque<Job> m_waiting;
    bool m_running = false;
    Kind m_runningKind = Kind::Copy;
    std::shared_ptr<std::atomic<bool>> m_cancel; // the running job's
    QThreadPool m_pool;                          // one thread: jobs never overlap
};

} // namespace mimora
