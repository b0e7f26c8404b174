#include "app/handlers/PictureInput.h"

#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/Controls.h"
#include "canvas/clips/VideoFormat.h"
#include "canvas/decode/PictureFormat.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/paste/MimeSnapshot.h"
#include "canvas/paste/PastedPicture.h"
#include "canvas/paste/WaylandClipboard.h"
#include "canvas/paste/X11Clipboard.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "export/still/EncodePng.h"
#include "threads/HandOver.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace mimora {

namespace {

// All a paste waits for another program, the types and the transfer together.
constexpr int kClipboardPatienceMs = 2000;

QString StartFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// Another program's clipboard, read on a worker over a connection of our own: Qt reads it on
// the UI thread, and waits there for the owner (up to 5 s for each answer on X11). Null where the
// clipboard is this program's own, or lives in this process (the headless platform).
std::function<std::unique_ptr<ClipboardSource>()> ClipboardOfAnotherProgram()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || clipboard->ownsClipboard())
        return {};
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return [display = qgetenv("DISPLAY")] {
            return std::make_unique<X11Clipboard>(display, QDeadlineTimer(kClipboardPatienceMs));
        };
    if (platform.startsWith(QLatin1String("wayland")))
        return [display = qgetenv("WAYLAND_DISPLAY")] {
            return std::make_unique<WaylandClipboard>(display,
                                                      QDeadlineTimer(kClipboardPatienceMs));
        };
    return {};
}

// This program's own copy, held by Qt as an image rather than as file bytes; null for anything
// another program offers, which goes through our decoders only. The headless platform's
// clipboard lives in this process alone, though it never says it owns it.
QImage OwnCopy(const QMimeData *offer)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const bool ours = clipboard && (clipboard->ownsClipboard() ||
                                    QGuiApplication::platformName() == QLatin1String("offscreen"));
    return ours && offer && offer->hasImage() ? qvariant_cast<QImage>(offer->imageData())
                                              : QImage();
}

// Whether the clipboard as Qt holds it offers a picture: at once where it is this program's, or
// where the platform keeps the types with the offer (Wayland), never asking the owner.
bool HeldClipboardOffersPicture()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *offer = clipboard ? clipboard->mimeData() : nullptr;
    return offer && (OffersPicture(offer->formats()) || !OwnCopy(offer).isNull());
}

} // namespace

void AskWhetherClipboardOffersPicture(QObject *context, std::function<void(bool)> answer)
{
    auto open = ClipboardOfAnotherProgram();
    if (!open) {
        answer(HeldClipboardOffersPicture());
        return;
    }
    StartOnPool(*QThreadPool::globalInstance(),
                [open, context = QPointer<QObject>(context), answer] {
                    const auto clipboard = open();
                    const bool offers = OffersPicture(clipboard->types());
                    // A desktop that keeps its clipboard from us still shows what it holds: the
                    // paste then says why it cannot take it.
                    const bool unavailable = clipboard->problem() == ClipboardProblem::Unavailable;
                    // Through the application, which outlives every worker; context is asked on
                    // its own thread.
                    PostTo(qApp, [context, answer, offers, unavailable] {
                        if (context)
                            answer(unavailable ? HeldClipboardOffersPicture() : offers);
                    });
                });
}

void PastePicture(const Controls &c)
{
    PictureLoader::Job job;
    if (auto open = ClipboardOfAnotherProgram()) {
        job = [open](const std::atomic_bool &cancelled) {
            const auto clipboard = open();
            return PastedPicture(*clipboard, cancelled);
        };
    } else {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        const QMimeData *offer = clipboard ? clipboard->mimeData() : nullptr;
        auto snapshot = std::make_shared<MimeSnapshot>(offer);
        job = [snapshot, own = OwnCopy(offer)](const std::atomic_bool &cancelled) {
            LoadResult result = PastedPicture(*snapshot, cancelled);
            // Goes in as PNG, so the canvas keeps bytes like any other picture.
            if (!result.picture && !own.isNull() && !cancelled)
                result.picture = LoadPicture(EncodePng(own));
            return result;
        };
    }
    c.pictureLoader->start(std::move(job),
                           [c](LoadResult result) { ShowLoadResult(c, std::move(result), {}); });
}

void OpenPicture(const Controls &c)
{
    // The static dialog is the platform's own where there is one (the desktop portal).
    const QString path = QFileDialog::getOpenFileName(
        c.window, QStringLiteral("打开图片"), StartFolder(),
        QStringLiteral("图片和视频 (%1);;视频 (%2);;所有文件 (*)")
            .arg((PictureNamePatterns() + VideoNamePatterns()).join(QLatin1Char(' ')),
                 VideoNamePatterns().join(QLatin1Char(' '))));
    if (!path.isEmpty())
        LoadDroppedPhoto(c, {path});
}

} // namespace mimora
