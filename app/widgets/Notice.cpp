#include "app/widgets/Notice.h"

#include "app/TestHooks.h"

namespace mimora {

void ShowNotice(QWidget *window, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the window, Esc included, stays usable while the message is read.
    box->setWindowModality(Qt::NonModal);
    box->show();
    TellTestHarness(QStringLiteral("notice %1: %2").arg(title, text));
}

} // namespace mimora
