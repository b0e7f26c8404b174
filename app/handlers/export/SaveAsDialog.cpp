/*
 * Asks for the "另存为" path with Qt's save dialog. One table of formats and filter strings gives
 * both the dialog's type list and the lookups from format to filter and back. The dialog runs in a
 * loop until the person cancels or accepts a path; a dangling link they decline to replace opens
 * the dialog again.
 */
#include "app/handlers/export/SaveAsDialog.h"

#include "export/still/SaveFormat.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <array>

namespace mimora {

namespace {

struct TypeEntry
{
    SaveFormat format;
    // These strings are also the lookup keys: FormatOfFilter compares the dialog's selected filter
    // against them, so they must match exactly what setNameFilters was given.
    const char *filter; // UTF-8
};

// The type list's order.
constexpr std::array kTypes{
    TypeEntry{SaveFormat::Png, "PNG 图片 (*.png)"},
    TypeEntry{SaveFormat::Jpeg, "JPEG 图片 (*.jpg *.jpeg)"},
    TypeEntry{SaveFormat::Gif, "GIF 图片 (*.gif)"},
    TypeEntry{SaveFormat::Webp, "WebP 图片 (*.webp)"},
};

QString FilterOf(SaveFormat format)
{
    for (const TypeEntry &type : kTypes) {
        if (type.format == format)
            return QString::fromUtf8(type.filter);
    }
    // A format that is not in kTypes gives an empty filter.
    return {};
}

SaveFormat FormatOfFilter(const QString &filter, SaveFormat otherwise)
{
    for (const TypeEntry &type : kTypes) {
        if (filter == QString::fromUtf8(type.filter))
            return type.format;
    }
    // otherwise is returned when the text matches no entry.
    return otherwise;
}

// Qt's dialog asks before replacing a file, but takes a link to nothing for a free name.
bool MayReplaceDanglingLink(QWidget *parent, const QString &path)
{
    const QFileInfo file(path);
    // exists() follows the link, so only a symlink whose target is missing gets the question.
    // Every other path passes without asking.
    if (!file.isSymLink() || file.exists())
        return true;
    const auto answer = QMessageBox::question(
        parent, QStringLiteral("另存为"),
        QStringLiteral("“%1”已存在，是一个指向不存在的文件的链接。\n要替换它吗？")
            .arg(file.fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

} // namespace

QString AskSaveAsPath(QWidget *parent, const QString &folder, const QString &stem, bool animated)
{
    // bare is the format a name without an extension gets, and the format that is preselected.
    const SaveFormat bare = BareNameFormat(animated);
    QFileDialog dialog(parent, QStringLiteral("另存为"), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const TypeEntry &type : kTypes)
        filters << QString::fromUtf8(type.filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(FilterOf(bare));
    dialog.setDefaultSuffix(SaveFormatExtension(bare));
    // For example, the stem "x" with the extension "png" is proposed as "x.png".
    dialog.selectFile(stem + u'.' + SaveFormatExtension(bare));
    // The dialog swaps a typed extension for the picked type's; a bare name gets it too.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, bare](const QString &filter) {
                         // A filter that matches no entry falls back to bare's extension.
                         dialog.setDefaultSuffix(SaveFormatExtension(FormatOfFilter(filter, bare)));
                     });
    // A declined dangling link goes round the loop again; a cancel or an empty selection ends it
    // with an empty string.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // Also where a desktop's own dialog ignores the default extension.
        const QString path = WithExtension(dialog.selectedFiles().constFirst(),
                                           FormatOfFilter(dialog.selectedNameFilter(), bare));
        if (MayReplaceDanglingLink(parent, path))
            return path;
    }
    return {};
}

} // namespace mimora
