#include "export/animation/BackgroundExport.h"

#include "threads/HandOver.h"

namespace mimora {

BackgroundExport::BackgroundExport(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
}

BackgroundExport::~BackgroundExport()
{
    if (m_control && m_onExit == OnExit::Cancel)
        m_control->cancel();
    // What the work posts back is dropped with this object.
    WaitForPool(m_pool);
}

bool BackgroundExport::start(Work work, OnExit onExit)
{
    if (m_control)
        return false;
    auto control = std::make_shared<AnimationExportControl>();
    // Progress goes back as events, so it arrives on this object's thread.
    control->progress = [this](int done, int total) {
        PostTo(this, [this, done, total] { emit progressed(done, total); });
    };
    m_control = control;
    m_onExit = onExit;
    StartOnPool(m_pool, [this, control, work = std::move(work)] {
        FileExportResult result = work(*control);
        PostTo(this, [this, result = std::move(result)] {
            m_control.reset();
            emit finished(result);
        });
    });
    return true;
}

void BackgroundExport::cancel()
{
    if (m_control)
        m_control->cancel();
}

} // namespace mimora
