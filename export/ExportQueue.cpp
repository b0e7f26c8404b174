#include "export/ExportQueue.h"

#include "export/clipboard/CopyImageToClipboard.h"
#include "export/still/CaptureFormat.h"
#include "export/still/SnapshotStripSource.h"
#include "threads/HandOver.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace mimora {

namespace {

// Hands out another source's strips, says how far it got, and ends the work at the next
// strip once cancelled (a null strip fails the encoder).
class TrackedStripSource : public StripSource
{
public:
    TrackedStripSource(StripSource &inner, const std::atomic<bool> &cancel,
                       const std::function<void(int)> &progress)
        : m_inner(inner), m_cancel(cancel), m_progress(progress)
    {}

    QSize size() const override { return m_inner.size(); }

    QImage renderStrip(int top, int rows) override
    {
        if (m_cancel.load(std::memory_order_relaxed))
            return {};
        QImage strip = m_inner.renderStrip(top, rows);
        const long long height = std::max(1, size().height());
        const int percent = int(100LL * (top + rows) / height);
        if (percent != m_percent) {
            m_percent = percent;
            m_progress(percent);
        }
        return strip;
    }

private:
    StripSource &m_inner;
    const std::atomic<bool> &m_cancel;
    const std::function<void(int)> &m_progress;
    int m_percent = 0;
};

// Where the window and a job want the same core, the window goes first: a save may take a
// little longer, but typing is answered at once. Raising one's own niceness needs no rights.
void YieldToTheWindow()
{
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

} // namespace

ExportQueue::ExportQueue(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
}

ExportQueue::~ExportQueue()
{
    // A copy would only reach a clipboard that is about to be handed over; a save was asked for.
    std::erase_if(m_waiting, [](const Job &job) { return job.kind == Kind::Copy; });
    if (m_running && m_runningKind == Kind::Copy)
        m_cancel->store(true);
    WaitForPool(m_pool);
    // What the finished job posted back is dropped with this object; the saves left run here.
    const std::atomic<bool> never(false);
    for (Job &job : m_waiting)
        run(job, never, [](int) {});
}

void ExportQueue::copy(PictureSnapshot snapshot)
{
    enqueue({Kind::Copy, std::move(snapshot), {}, {}});
}

void ExportQueue::save(PictureSnapshot snapshot, const QString &folder, const QDateTime &when)
{
    enqueue({Kind::Save, std::move(snapshot), folder, when});
}

void ExportQueue::enqueue(Job job)
{
    m_waiting.push_back(std::move(job));
    startNext();
}

void ExportQueue::startNext()
{
    if (m_running || m_waiting.empty())
        return;
    auto job = std::make_shared<Job>(std::move(m_waiting.front()));
    m_waiting.pop_front();
    m_running = true;
    m_runningKind = job->kind;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    emit progressed(job->kind, 0);

    StartOnPool(m_pool, [this, job, cancel = m_cancel] {
        YieldToTheWindow();
        const Kind kind = job->kind;
        // Progress and the outcome go back as events, so they arrive on the queue's thread.
        const std::function<void(int)> progress = [this, kind](int percent) {
            PostTo(this, [this, kind, percent] { emit progressed(kind, percent); });
        };
        // The snapshot goes with the source at the end of run(), before the outcome arrives.
        Outcome outcome = run(*job, *cancel, progress);
        PostTo(this, [this, kind, outcome = std::move(outcome)] { finish(kind, outcome); });
    });
}

ExportQueue::Outcome ExportQueue::run(Job &job, const std::atomic<bool> &cancel,
                                      const std::function<void(int)> &progress)
{
    SnapshotStripSource picture(std::move(job.snapshot));
    TrackedStripSource source(picture, cancel, progress);
    Outcome outcome;
    if (job.kind == Kind::Save)
        outcome.saved = SaveToFolder(source, job.folder, job.when);
    else
        outcome.copied = DecodeCapture(EncodeCapture(source));
    return outcome;
}

void ExportQueue::finish(Kind kind, const Outcome &outcome)
{
    m_running = false;
    m_cancel.reset();
    if (kind == Kind::Copy)
        emit copied(CopyImageToClipboard(outcome.copied));
    else
        emit saved(outcome.saved);
    startNext();
    if (isIdle())
        emit idle();
}

} // namespace mimora
