#include "export/animation/BackgroundExport.h"

namespace mimora {

BackgroundExport::BackgroundExport(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
}

BackgroundExport::~BackgroundExport()
{
    if (m_control && m_onExit == OnExit::Cancel)
        m_control->cancel.store(true);
    // What the work posts back is dropped with this object.
    m_pool.waitForDone();
}

bool BackgroundExport::start(Work work, OnExit onExit)
{
    if (m_control)
        return false;
    auto control = std::make_shared<AnimationExportControl>();
    // Progress goes back as events, so it arrives on this object's thread.
    control->progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { emit progressed(done, total); }, Qt::QueuedConnection);
    };
    m_control = control;
    m_onExit = onExit;
    m_pool.start([this, control, work = std::move(work)] {
        FileExportResult result = work(*control);
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)] {
                m_control.reset();
                emit finished(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void BackgroundExport::cancel()
{
    if (m_control)
        m_control->cancel.store(true);
}

} // namespace mimora
