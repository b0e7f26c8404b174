/*
 * Gives a form dialog its closing row, a standard Ok and Cancel box owned by the dialog, whose
 * signals end exec() with Accepted or Rejected.
 */
#include "app/widgets/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace mimora {

void AddDialogButtons(QDialog &dialog, QFormLayout *form, const QString &okText)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The box makes its own standard texts, so both buttons are relabelled after it is built.
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
}

} // namespace mimora
