/*
 * Runs a modal dialog with two spin boxes for the first and the last frame a caption shows on,
 * counted from 1. It fills them from start and, when accepted, reads them back into a 0-based
 * ShownFrames.
 */
#include "app/widgets/ShownFramesDialog.h"

#include "app/widgets/DialogButtons.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace mimora {

std::optional<ShownFrames> AskShownFrames(QWidget *parent, const ShownFrames &start, int frameCount)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("显示时段"));
    auto *form = new QFormLayout(&dialog);
    form->addRow(new QLabel(QStringLiteral("动图共 %1 帧，文字只在这些帧上显示。").arg(frameCount),
                            &dialog));

    // kToTheEnd shows as the final frame; any other last value goes from 0-based to 1-based, so a
    // last of 4 shows as 5.
    const int lastShown = start.last == ShownFrames::kToTheEnd ? frameCount : start.last + 1;
    auto *first = new QSpinBox(&dialog);
    first->setObjectName(QStringLiteral("firstFrame"));
    first->setRange(1, frameCount);
    first->setValue(std::clamp(start.first + 1, 1, frameCount));
    form->addRow(QStringLiteral("从第几帧"), first);
    auto *last = new QSpinBox(&dialog);
    last->setObjectName(QStringLiteral("lastFrame"));
    // The minimum starts at first's value, and the connection below raises it as first grows.
    last->setRange(first->value(), frameCount);
    last->setValue(std::clamp(lastShown, first->value(), frameCount));
    form->addRow(QStringLiteral("到第几帧"), last);
    // The last frame never comes before the first.
    QObject::connect(first, &QSpinBox::valueChanged, last,
                     [last](int value) { last->setMinimum(value); });

    AddDialogButtons(dialog, form, QStringLiteral("确定"));
    first->setFocus();
    first->selectAll();

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Choosing the final frame stores kToTheEnd: with 12 frames, spins of 3 and 12 give {2,
    // kToTheEnd}.
    return ShownFrames{first->value() - 1,
                       last->value() == frameCount ? ShownFrames::kToTheEnd : last->value() - 1};
}

} // namespace mimora
