/*
 * Builds a form of three fields seeded from last, runs it with exec(), and on acceptance reads the
 * fields back into a new CustomExport; cancelling yields nullopt.
 */
#include "app/widgets/CustomExportDialog.h"

#include "app/widgets/DialogButtons.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QSpinBox>

namespace mimora {

namespace {

constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 16384;
constexpr int kLargestLimitKb = 1'000'000; // a gigabyte: no chat takes more

// The format list's entries, in order; the first leaves the choice to the picture.
struct FormatEntry
{
    const char *text;
    std::optional<PresetFormat> format;
};
// Rows are added to the combo box in this order, so its current index maps straight back into this
// array when the dialog is accepted.
const FormatEntry kFormats[] = {
    {"自动（动图 GIF，静图 JPEG）", std::nullopt},
    {"GIF", PresetFormat::Gif},
    {"PNG", PresetFormat::Png},
    {"JPEG", PresetFormat::Jpeg},
    {"WebP", PresetFormat::Webp},
};

} // namespace

std::optional<CustomExport> AskCustomExport(QWidget *parent, const CustomExport &last)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("自定义导出"));
    auto *form = new QFormLayout(&dialog);

    auto *side = new QSpinBox(&dialog);
    side->setRange(kSmallestSide, kLargestSide);
    side->setSuffix(QStringLiteral(" 像素"));
    side->setValue(last.longSide);
    form->addRow(QStringLiteral("长边最多"), side);

    auto *limit = new QSpinBox(&dialog);
    limit->setRange(1, kLargestLimitKb);
    limit->setSuffix(QStringLiteral(" kB"));
    // The limit is shown in kB of 1000 bytes: 2'500'000 bytes shows as 2500, and a limit under
    // 1000 bytes shows as 1 rather than 0, which the range would refuse.
    limit->setValue(int(std::clamp<qint64>(last.byteLimit / 1000, 1, kLargestLimitKb)));
    form->addRow(QStringLiteral("文件大小上限"), limit);

    auto *format = new QComboBox(&dialog);
    for (const FormatEntry &entry : kFormats) {
        format->addItem(QString::fromUtf8(entry.text));
        // Marks the row whose format equals the last one; nullopt matches the first, automatic
        // entry.
        if (entry.format == last.format)
            format->setCurrentIndex(format->count() - 1);
    }
    form->addRow(QStringLiteral("格式"), format);

    AddDialogButtons(dialog, form, QStringLiteral("导出"));

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    CustomExport chosen;
    chosen.longSide = side->value();
    // The round trip drops what the kB display cannot hold: 2'500'500 bytes comes in as 2500 kB
    // and leaves as 2'500'000.
    chosen.byteLimit = qint64(limit->value()) * 1000;
    chosen.format = kFormats[format->currentIndex()].format;
    return chosen;
}

} // namespace mimora
