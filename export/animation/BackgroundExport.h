#pragma once

#include "export/animation/AnimationExport.h"
#include "export/animation/AnimationFiles.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace mimora {

/**
 * Runs one animation export at a time off the GUI thread, with progress and a cancel. Signals
 * arrive on the thread this object lives on.
 */
class BackgroundExport : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<FileExportResult(AnimationExportControl &control)>;
    /** What closing the program does to the running work. */
    enum class OnExit
    {
        Finish, // a file asked for is written
        Cancel  // nobody will see it
    };

    explicit BackgroundExport(QObject *parent = nullptr);
    /** Cancels the running work if it may be, and returns once it has ended either way. */
    ~BackgroundExport() override;

    /** Starts work on a worker thread; false, starting nothing, while other work runs. */
    bool start(Work work, OnExit onExit);
    /** Ends the running work at its next frame; it then finishes cancelled. */
    void cancel();
    bool isBusy() const { return m_control != nullptr; }

signals:
    /** Frames done out of total, as the work goes. */
    void progressed(int done, int total);
    /** The work ended: done, failed or cancelled. */
    void finished(const mimora::FileExportResult &result);

private:
    std::shared_ptr<AnimationExportControl> m_control; // the running work's
    OnExit m_onExit = OnExit::Finish;
    QThreadPool m_pool;
};

} // namespace mimora
