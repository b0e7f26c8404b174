/*
 * Opens the clip dialog for an incoming video or for the animation on the canvas, and loads the
 * part the user picks. RunClipDialog creates a dialog that deletes itself on close and connects
 * its load request to LoadPart and its cancel to the picture loader's cancel. LoadPart runs the
 * part job on the loader's worker and posts progress back to the UI thread. When the job finishes,
 * LoadPart closes the dialog and shows the resulting picture, a problem, or both. For the canvas
 * animation, the frames are first probed on the global thread pool, and the dialog is opened back
 * on the UI thread.
 */
#include "app/handlers/clips/ClipHandlers.h"

#include "app/TestHooks.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/Controls.h"
#include "canvas/clips/AnimationClip.h"
#include "canvas/clips/ClipDialog.h"
#include "canvas/clips/VideoClip.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "threads/HandOver.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace mimora {

namespace {

// Makes the chosen part, on a worker.
using PartJob =
    std::function<LoadResult(const ClipRequest &, const ClipProgress &, const std::atomic_bool &)>;

void LoadPart(const Controls &c, ClipDialog *dialog, const ClipRequest &request, PartJob job)
{
    TellTestHarness(QStringLiteral("clip loading %1-%2 at %3 fps")
                        .arg(request.range.first)
                        .arg(request.range.last)
                        .arg(request.rate));
    // The dialog deletes itself on close, so both callbacks hold a guarded pointer that becomes
    // null if the dialog has already closed.
    const QPointer<ClipDialog> shown(dialog);
    c.pictureLoader->start(
        [request, shown, job = std::move(job)](const std::atomic_bool &cancelled) {
            // Called on the worker, so each progress report is posted to the application object
            // and shows on the UI thread, only while the dialog still exists.
            const ClipProgress progress = [shown](int done, int total) {
                PostTo(qApp, [shown, done, total] {
                    if (shown)
                        shown->showProgress(done, total);
                });
            };
            // The loader's cancel flag is passed through, so the job can stop partway when the
            // dialog's cancel is used.
            return job(request, progress, cancelled);
        },
        [c, shown](LoadResult result) {
            // Accepting closes the dialog, which then deletes itself.
            if (shown)
                shown->accept();
            // A picture and a problem are handled independently, so a result can both show a
            // picture and report a problem.
            if (result.picture) {
                TellTestHarness(QStringLiteral("clip loaded %1 frames")
                                    .arg(result.picture->decoded.frameCount()));
                ShowLoadedPicture(c, std::move(*result.picture));
            }
            if (!result.problem.isEmpty())
                TellLoadProblem(c, result.problem);
        });
}

void RunClipDialog(const Controls &c, ClipSubject subject, PartJob job)
{
    // Read before the subject is moved into the dialog.
    const int frames = subject.info.frameCount;
    auto *dialog = new ClipDialog(std::move(subject), c.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the connection context, so these connections end when the dialog is deleted.
    QObject::connect(
        dialog, &ClipDialog::loadRequested, dialog,
        [c, dialog, job](const ClipRequest &request) { LoadPart(c, dialog, request, job); });
    QObject::connect(dialog, &ClipDialog::loadCancelled, dialog, [c] {
        c.pictureLoader->cancel();
        TellTestHarness(QStringLiteral("clip loading cancelled"));
    });
    dialog->open();
    // It comes after a worker, not a click: it takes the keyboard itself, so [ ] and the
    // arrows work at once.
    dialog->raise();
    dialog->activateWindow();
    TellTestHarness(QStringLiteral("clip dialog open %1 frames").arg(frames));
}

} // namespace

void OpenClipDialog(const Controls &c, const ProbedVideo &video)
{
    RunClipDialog(c, VideoSubject(video), LoadVideoClip);
}

void CutAnimationOnCanvas(const Controls &c)
{
    // A still picture has fewer than two frames, so nothing opens.
    if (c.canvas->frameCount() < 2)
        return;
    const QPointer<QWidget> window(c.window);
    // The picture bytes and source file are captured by value, so the worker probes the canvas as
    // it was when the call was made.
    StartOnPool(*QThreadPool::globalInstance(), [c, window, bytes = c.canvas->picture(),
                                                 source = c.canvas->sourceFile()] {
        std::optional<ProbedAnimation> animation = ProbeAnimation(bytes);
        PostTo(qApp, [c, window, animation = std::move(animation), source] {
            // The window may have closed during the probe, or the bytes may not be an animation;
            // in either case nothing opens.
            if (!window || !animation)
                return;
            RunClipDialog(c, AnimationSubject(*animation),
                          [bytes = animation->bytes, source](const ClipRequest &request,
                                                             const ClipProgress &progress,
                                                             const std::atomic_bool &cancelled) {
                              LoadResult result =
                                  LoadAnimationPart(bytes, request.range, progress, cancelled);
                              // The loaded part keeps the canvas's source file, which
                              // LoadAnimationPart does not know.
                              if (result.picture)
                                  result.picture->sourceFile = source;
                              return result;
                          });
        });
    });
}

void AddClipEntry(const Controls &c, QMenu &animationMenu)
{
    // Enabled state is fixed when the menu is built, from the frame count at that time.
    animationMenu
        .addAction(QStringLiteral("截取片段..."), &animationMenu, [c] { CutAnimationOnCanvas(c); })
        ->setEnabled(c.canvas->frameCount() > 1);
}

} // namespace mimora
