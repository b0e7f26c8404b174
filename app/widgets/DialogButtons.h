#pragma once

#include <QString>

class QDialog;
class QFormLayout;

namespace mimora {

/** Adds the dialog's last row: ok (named okText) accepts it, 取消 rejects it. */
void AddDialogButtons(QDialog &dialog, QFormLayout *form, const QString &okText);

} // namespace mimora
