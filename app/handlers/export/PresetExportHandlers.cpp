/*
 * Runs the "导出为" presets and the custom export for one window, one job at a time. A
 * PresetExporter, made on first use as a named child of the window and found again by that name,
 * keeps the background job, its progress dialog, the last custom choice, the preset running and a
 * result slot shared with the worker. Export takes a snapshot of the canvas and its captions at
 * the click and starts the job, whose worker fills the shared PresetExportResult. The job's
 * finished signal closes the progress dialog, and ShowExported then reports the result and puts
 * the file on the clipboard.
 */
#include "app/handlers/export/PresetExportHandlers.h"

#include "app/TestHooks.h"
#include "app/widgets/Controls.h"
#include "app/widgets/CustomExportDialog.h"
#include "app/widgets/ExportProgressDialog.h"
#include "app/widgets/Notice.h"
#include "caption/CaptionStack.h"
#include "export/animation/BackgroundExport.h"
#include "export/dragout/DragOutFile.h"
#include "export/files/DesktopFolderPath.h"
#include "export/presets/PresetExport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace mimora {

namespace {

// What the exports for a place keep from one to the next; a child of the window, found by name.
class PresetExporter : public QObject
{
public:
    static constexpr const char *kName = "presetExporter";

    // copiedFiles is given the folder from DragOutFolderPath, so the files put on the clipboard
    // are written there.
    explicit PresetExporter(QObject *window) : QObject(window), copiedFiles(DragOutFolderPath())
    {
        // ExporterOf finds this object by this name among the window's direct children. Without
        // the name, each call would make a new exporter, and the busy check would never see a job
        // that is already running.
        setObjectName(QString::fromLatin1(kName));
    }

    BackgroundExport job;
    // A QPointer turns null once the dialog is deleted, so progress that arrives after the
    // finished handler has removed the dialog is dropped.
    QPointer<QProgressDialog> progress;
    DragOutFiles copiedFiles;
    CustomExport custom; // what "自定义..." asked for last
    // running and outcome are set only once a job has started, and finished reads them. outcome is
    // also held by the worker, which writes into it.
    ExportPreset running;
    std::shared_ptr<PresetExportResult> outcome;
};

void Tell(const Controls &c, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    ShowNotice(c.window, title, text, icon);
}

// The file's bytes as their own type and as the file, as chat programs take them.
bool PutOnClipboard(PresetExporter &exporter, const PresetExportResult &result)
{
    const QString file = exporter.copiedFiles.write(result.bytes, QDateTime::currentDateTime(),
                                                    ExtensionOf(result.format));
    auto *data = new QMimeData;
    data->setData(MimeTypeOf(result.format), result.bytes);
    // When write gives an empty path, only the bytes go on the clipboard, with no file URL.
    if (!file.isEmpty())
        data->setUrls({QUrl::fromLocalFile(file)});
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data); // the clipboard owns data from here on
    // Whether the clipboard now holds this very object decides which clipboard sentence
    // ShowExported adds to its message.
    return clipboard->mimeData() == data;
}

QString Reached(const PresetExportResult &result)
{
    // For example, a 1200×800 result gives "已导出 1200×800, " followed by ByteText of its size. A
    // frame count is added only when there is more than one frame.
    QString text = QStringLiteral("已导出 %1×%2, %3")
                       .arg(result.size.width())
                       .arg(result.size.height())
                       .arg(ByteText(result.bytes.size()));
    if (result.frames > 1)
        text += QStringLiteral(", %1 帧").arg(result.frames);
    return text;
}

void ShowExported(const Controls &c, PresetExporter &exporter, const PresetExportResult &result)
{
    const ExportPreset &preset = exporter.running;
    const QString title = QStringLiteral("导出为 ") + preset.name;
    // The checks run in this order, and each one returns early. A cancel tells the person nothing;
    // no fit and a failed save both stop before the clipboard, so only a file that was written
    // gets copied.
    if (result.cancelled) {
        TellTestHarness(QStringLiteral("preset cancelled"));
        return;
    }
    if (result.nothingFits) {
        TellTestHarness(QStringLiteral("preset nothing fits"));
        Tell(c, QMessageBox::Warning, QStringLiteral("无法导出"),
             QStringLiteral("无论怎样缩小画面、减少帧数和颜色，这张图都超过 %1，放不下。"
                            "没有写入文件。")
                 .arg(ByteText(preset.byteLimit)));
        return;
    }
    if (!result.saved.ok) {
        // The detailed error goes only to standard error, and the message beside the window stays
        // general.
        std::fprintf(stderr, "mimora: 导出失败: %s\n", qUtf8Printable(result.saved.error));
        TellTestHarness(QStringLiteral("preset failed"));
        Tell(c, QMessageBox::Warning, QStringLiteral("导出失败"),
             QStringLiteral("无法导出这张图：文件没有写成。"));
        return;
    }
    const bool copied = PutOnClipboard(exporter, result);
    TellTestHarness(QStringLiteral("preset exported %1x%2 %3 %4")
                        .arg(result.size.width())
                        .arg(result.size.height())
                        .arg(result.bytes.size())
                        .arg(result.saved.filePath));
    QString text = Reached(result);
    text += copied ? QStringLiteral("\n文件在桌面上，也已复制到剪贴板。")
                   : QStringLiteral("\n文件在桌面上；复制到剪贴板没有成功。");
    if (result.firstFrameOnly)
        text += QStringLiteral("\n这种格式只收静图：导出的是动图的第一帧。");
    if (result.partial)
        text += QStringLiteral("\n有一帧无法读取：只导出了它之前的帧。");
    Tell(c, QMessageBox::Information, title, text);
}

PresetExporter &ExporterOf(const Controls &c)
{
    // The connections below are made only when the exporter is created, so each job's signals
    // reach exactly one handler. Both connections have made as their context, so they end when the
    // window's child goes.
    auto *exporter = c.window->findChild<QObject *>(QString::fromLatin1(PresetExporter::kName),
                                                    Qt::FindDirectChildrenOnly);
    if (exporter)
        return *static_cast<PresetExporter *>(exporter);
    auto *made = new PresetExporter(c.window);
    QObject::connect(&made->job, &BackgroundExport::progressed, made, [made](int done, int total) {
        TellTestHarness(QStringLiteral("preset progress %1/%2").arg(done).arg(total));
        if (!made->progress)
            return;
        made->progress->setMaximum(total);
        made->progress->setValue(done);
    });
    QObject::connect(&made->job, &BackgroundExport::finished, made,
                     [c, made](const FileExportResult &) {
                         // Gone from the screen at once: the message that follows has its title.
                         if (made->progress) {
                             made->progress->hide();
                             made->progress->deleteLater();
                         }
                         // outcome is empty only if no job ever started; otherwise it holds the
                         // result that the worker wrote.
                         if (made->outcome)
                             ShowExported(c, *made, *made->outcome);
                     });
    return *made;
}

void Export(const Controls &c, const ExportPreset &preset)
{
    PresetExporter &exporter = ExporterOf(c);
    // The menu is greyed while a job runs (see AddExportAsMenu), but this check also covers
    // ExportCustom and a menu that was built before the job began.
    if (exporter.job.isBusy())
        return; // one at a time: its progress is on screen
    // The picture as it is at the click, whatever happens meanwhile.
    AnimationSnapshot snapshot = TakeAnimationSnapshot(*c.canvas, c.captionViews->widgets());
    // The worker fills this on the job's thread, and the finished handler reads it through
    // exporter.outcome. The shared pointer keeps it alive for both.
    auto outcome = std::make_shared<PresetExportResult>();
    const bool started = exporter.job.start(
        [snapshot = std::move(snapshot), preset, outcome, folder = DesktopFolderPath(),
         when = QDateTime::currentDateTime()](AnimationExportControl &control) {
            *outcome = ExportForPreset(snapshot, preset, folder, when, control);
            // The job itself reports only saved and cancelled. Everything else ShowExported needs
            // (size, frames, partial) it reads from outcome.
            FileExportResult result;
            result.saved = outcome->saved;
            result.cancelled = outcome->cancelled;
            return result;
        },
        // Nothing is written before the search ends, so closing may simply drop it.
        BackgroundExport::OnExit::Cancel);
    // When the job does not start, running and outcome keep their earlier values and no progress
    // appears.
    if (!started)
        return;
    exporter.running = preset;
    exporter.outcome = outcome;
    exporter.progress =
        ShowExportProgress(c.window, QStringLiteral("导出为 ") + preset.name, exporter.job);
}

void ExportCustom(const Controls &c)
{
    PresetExporter &exporter = ExporterOf(c);
    // While a job runs, no dialog opens at all.
    if (exporter.job.isBusy())
        return;
    // The dialog opens with the last choice. A cancel leaves that choice as it was, and a
    // confirmed one is kept even if its export then does not start.
    const std::optional<CustomExport> custom = AskCustomExport(c.window, exporter.custom);
    if (!custom)
        return;
    exporter.custom = *custom;
    Export(c, CustomPreset(*custom));
}

} // namespace

// ExporterOf makes the window's exporter here if it has none yet. The submenu's enabled state is
// fixed when it is built, and each entry captures c and its preset by value.
void AddExportAsMenu(QMenu *menu, const Controls &c)
{
    QMenu *presets = menu->addMenu(QStringLiteral("导出为"));
    // One export at a time: the running one shows its progress.
    presets->setEnabled(!ExporterOf(c).job.isBusy());
    for (const ExportPreset &preset : ExportPresets())
        presets->addAction(preset.name, menu, [c, preset] { Export(c, preset); });
    presets->addAction(QStringLiteral("自定义..."), menu, [c] { ExportCustom(c); });
}

} // namespace mimora
