#pragma once

#include <QMessageBox>
#include <QString>

namespace mimora {

/**
 * A short message beside window that leaves it usable, titled by the action it tells about;
 * it goes when the person closes it.
 */
void ShowNotice(QWidget *window, const QString &title, const QString &text,
                QMessageBox::Icon icon = QMessageBox::Warning);

} // namespace mimora
