/*
 * Keeps the current composition on disk while the program runs, and offers the previous run's one
 * as an undo step. Each watched edit calls noteChange, which restarts a single-shot delay. When
 * the delay fires, writeSoon copies the history's current state with its view scale and scroll,
 * and hands the write to a one-thread pool. offerLast reads the last session on that pool and
 * posts it back to offer, which puts it in history with a callback that restores its view. keepNow
 * writes any pending change at once and waits until it is done.
 */
#include "app/session/SessionKeeper.h"

#include "app/TestHooks.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/ListBox.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionList.h"
#include "history/FieldHistory.h"
#include "history/session/SessionFolder.h"
#include "threads/HandOver.h"

#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>

#include <atomic>
#include <cstdio>

namespace mimora {

namespace {

const QString kRestoreStep = QStringLiteral("恢复上次的图片");
const QString kHintText = QStringLiteral("按 Ctrl+Z 恢复上次的图片");

// The title row's right end, clear of the title's text; it follows the frame's width.
class TitleRowHint : public QLabel
{
public:
    // The label filters the frame's events, so that each resize of the frame places it again; it
    // starts hidden.
    explicit TitleRowHint(QGroupBox *frame) : QLabel(kHintText, frame)
    {
        setObjectName(QStringLiteral("sessionHint"));
        QFont font = frame->font();
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor(0x1f, 0x5f, 0xbf));
        setPalette(palette);
        setAutoFillBackground(true);
        frame->installEventFilter(this);
        place();
        hide();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        return QLabel::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QSize size = sizeHint();
        // Sits 6 px from the frame's right edge, at the top where the group box's title row runs,
        // with a fixed height of 13.
        setGeometry(parentWidget()->width() - size.width() - 6, 0, size.width(), 13);
        // Kept above the frame's other children, so the frame's contents do not cover it.
        raise();
    }
};

// The picture a record points to instead of holding it: a built-in template when it shows one.
PictureSource TemplateSource(const FieldState &state)
{
    PictureSource source;
    const QByteArray shown = TemplatePicture(state.templateSelection);
    // The source is marked as a template only when the canvas shows exactly that template's
    // picture; an empty template picture never counts, and the source otherwise stays as
    // default-built.
    if (!shown.isEmpty() && SamePicture(shown, state.canvas.picture)) {
        source.kind = PictureSource::Kind::Template;
        source.templateIndex = state.templateSelection;
    }
    return source;
}

} // namespace

SessionKeeper::SessionKeeper(const Controls &c, const QString &folder, QObject *parent)
    : QObject(parent), m_c(c), m_folder(folder), m_slot(std::make_shared<SessionSlot>(folder)),
      m_hint(new TitleRowHint(c.canvasGroup))
{
    // With one thread, at most one task runs at a time, so two writes of the slot never overlap,
    // and the read in offerLast never overlaps a write.
    m_worker.setMaxThreadCount(1);
    m_delay.setSingleShot(true);
    m_delay.setInterval(kWriteDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &SessionKeeper::writeSoon);
    const auto note = [this] { noteChange(); };
    connect(c.canvas, &CanvasView::changed, this, note);
    connect(c.captions, &CaptionList::added, this, note);
    connect(c.captions, &CaptionList::removed, this, note);
    connect(c.captions, &CaptionList::changed, this, note);
    connect(c.captions, &CaptionList::selectionChanged, this, note);
    connect(c.templateList, &ListBox::itemChosen, this, note);
    connect(c.captionEdit, &TextEditBox::contentChanged, this, note);
    connect(c.widthEdit, &LineEditBox::contentChanged, this, note);
    connect(c.heightEdit, &LineEditBox::contentChanged, this, note);
    // The view alone is no edit, but once there is something to keep it is kept with it.
    connect(c.field, &FieldView::viewScaleChanged, this, [this] {
        if (m_edited)
            noteChange();
    });
}

SessionKeeper::~SessionKeeper()
{
    // Waiting here keeps offerLast's task, which captures this, from running past the keeper's
    // end.
    WaitForPool(m_worker);
}

void SessionKeeper::offerLast()
{
    const QString folder = m_folder;
    // Copied on the GUI thread before the task starts, so the worker reads no member of this.
    const QString own = m_slot->name();
    StartOnPool(m_worker, [this, folder, own] {
        std::optional<KeptSession> kept = TakeLastSession(
            folder, own, [](int row) { return TemplatePicture(row); },
            [](const QString &line) {
                std::fprintf(stderr, "%s\n", qUtf8Printable(line));
                std::fflush(stderr);
            });
        // The result moves into the posted call, which then runs on this object's thread.
        PostTo(this, [this, kept = std::move(kept)]() mutable {
            if (kept)
                offer(std::move(kept->record));
            else
                TellTestHarness(QStringLiteral("session none"));
        });
    });
}

void SessionKeeper::offer(SessionRecord record)
{
    // Taken before record.field is moved into history.
    const double scale = record.viewScale;
    const QPoint scroll = record.scroll;
    const ImageData picture = record.field.canvas.picture;
    m_c.history->offerEarlier(
        std::move(record.field), kRestoreStep,
        [this, scale, scroll, picture] { restoreView(picture, scale, scroll); });
    // Once anything has been edited, the hint stays hidden; noteChange also hides it.
    if (!m_edited)
        m_hint->show();
    TellTestHarness(QStringLiteral("session offered"));
}

void SessionKeeper::restoreView(const ImageData &picture, double scale, QPoint scroll)
{
    const auto apply = [this, scale, scroll] {
        m_c.field->setViewScale(scale, QPoint(0, 0));
        m_c.field->scrollTo(scroll);
    };
    // Drops any wait left by an earlier restore, so only the latest one can apply.
    QObject::disconnect(m_viewWait);
    if (SamePicture(m_c.canvas->picture(), picture)) {
        apply();
        return;
    }
    // A large picture is still being decoded: the view follows once it shows, after the
    // fitted view that a new picture opens with.
    m_viewWait = connect(m_c.canvas, &CanvasView::changed, this, [this, picture, apply] {
        if (!SamePicture(m_c.canvas->picture(), picture))
            return;
        QObject::disconnect(m_viewWait);
        // Deferred by one turn of the event loop, so other handlers of the same change run first.
        QTimer::singleShot(0, this, apply);
    });
}

void SessionKeeper::noteChange()
{
    m_edited = true;
    m_changed = true;
    m_hint->hide();
    // Restarting the timer means a burst of edits gives one write, kWriteDelayMs after the last of
    // them.
    m_delay.start();
}

void SessionKeeper::writeSoon()
{
    // Nothing is written when the delay fires after keepNow has already written the change.
    if (!m_changed)
        return;
    m_changed = false;
    SessionRecord record;
    record.field = m_c.history->current();
    record.source = TemplateSource(record.field);
    record.viewScale = m_c.field->viewScale();
    record.scroll = m_c.field->scrollOffset();
    record.savedAt = QDateTime::currentMSecsSinceEpoch();
    ImageData picture = record.field.canvas.picture;
    // The picture leaves the record, so write gets the record and the picture as separate
    // arguments.
    record.field.canvas.picture = {};
    StartOnPool(m_worker,
                [slot = m_slot, record = std::move(record), picture = std::move(picture)] {
                    QString problem;
                    if (slot->write(record, picture, &problem)) {
                        TellTestHarness(QStringLiteral("session kept"));
                        return;
                    }
                    // Once: a folder that cannot be written fails the same way at each change.
                    static std::atomic_bool told = false;
                    // Being static, the flag is shared by every SessionKeeper for the whole run,
                    // so only the first failure is printed.
                    if (!told.exchange(true))
                        std::fprintf(stderr, "Mimora: the composition could not be kept: %s\n",
                                     qUtf8Printable(problem));
                });
}

void SessionKeeper::keepNow()
{
    m_delay.stop();
    // Writes only when there is a change; the wait then ensures that every write started so far
    // has finished before returning.
    writeSoon();
    WaitForPool(m_worker);
}

} // namespace mimora
