/*
 * Creates a progress dialog tied to an export job but does not show it; its minimum duration
 * decides when it appears.
 */
#include "app/widgets/ExportProgressDialog.h"

#include "export/animation/BackgroundExport.h"

#include <QProgressDialog>

namespace mimora {

namespace {

// Work quicker than this shows no progress at all.
constexpr int kProgressAfterMs = 500;

} // namespace

QProgressDialog *ShowExportProgress(QWidget *parent, const QString &title, BackgroundExport &job)
{
    // A range of 0 to 0 makes a busy bar with no percentage.
    auto *progress =
        new QProgressDialog(title + QStringLiteral("…"), QStringLiteral("取消"), 0, 0, parent);
    progress->setWindowTitle(title);
    progress->setWindowModality(Qt::NonModal);
    // With both off, reaching the maximum neither hides nor resets it.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(kProgressAfterMs);
    QObject::connect(progress, &QProgressDialog::canceled, &job, &BackgroundExport::cancel);
    return progress;
}

} // namespace mimora
