#pragma once

#include <QString>

class QProgressDialog;
class QWidget;

namespace mimora {

class BackgroundExport;

/**
 * The progress of job, titled by the action: shown only once the work has taken half a second,
 * leaving the window usable; its 取消 cancels the job. The caller closes it when the job ends.
 */
QProgressDialog *ShowExportProgress(QWidget *parent, const QString &title, BackgroundExport &job);

} // namespace mimora
