/*
 * Connects the store of own templates to the template list and to the canvas. The list puts the
 * built-in entries first, so the own template at store index i sits at row kBuiltIn + i, and each
 * handler converts between the two with that offset. Naming and confirming use dialogs that open
 * without waiting and act from their callbacks. Applying a template reads and decodes its picture
 * through the picture loader, then sets the canvas picture and size. The store's added, stored and
 * failed signals update the list, send notes to the test harness and raise a warning box.
 */
#include "app/handlers/OwnTemplateHandlers.h"

#include "app/EventRules.h"
#include "app/TestHooks.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/Controls.h"
#include "app/widgets/ListBox.h"
#include "app/widgets/ThumbnailTips.h"
#include "canvas/decode/DroppedFile.h"
#include "canvas/library/OwnTemplateStore.h"
#include "canvas/library/RecentPictures.h"
#include "canvas/loading/LoadedPicture.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "canvas/view/CanvasView.h"

#include <QDateTime>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <type_traits>

namespace mimora {

namespace {

// Own templates follow the built-in entries in the list.
const int kBuiltIn = int(std::tuple_size_v<std::remove_cvref_t<decltype(TemplateCatalogue())>>);

// Asks for a template's name without a nested event loop; named runs with what was typed.
void AskForName(QWidget *parent, const QString &title, const QString &start,
                std::function<void(const QString &)> named)
{
    // The dialog is heap-allocated and deleted on close, because open() returns at once and the
    // dialog must outlive this call. The connection's context is the dialog, so the callback goes
    // away with it.
    auto *dialog = new QInputDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(320); // room for a long name
    dialog->setLabelText(QStringLiteral("模板名称："));
    dialog->setTextValue(start);
    dialog->setOkButtonText(QStringLiteral("确定"));
    dialog->setCancelButtonText(QStringLiteral("取消"));
    // This signal fires only when the dialog is accepted, so cancelling never calls named.
    // Example: with start "cat", a box cleared to spaces gives named("cat"), while " dog " is
    // passed on as typed, untrimmed.
    QObject::connect(dialog, &QInputDialog::textValueSelected, dialog,
                     [named = std::move(named), start](const QString &text) {
                         // An emptied box keeps the name offered: a template needs one.
                         named(text.trimmed().isEmpty() ? start : text);
                     });
    dialog->open();
}

// Renames the store entry and list row kBuiltIn + index together, so the two stay aligned.
void RenameOwnTemplate(const Controls &c, int index)
{
    AskForName(c.window, QStringLiteral("重命名模板"), c.ownTemplates->entries().at(index).name,
               [c, index](const QString &name) {
                   c.ownTemplates->rename(index, name);
                   c.templateList->setItemText(kBuiltIn + index, name);
                   TellTestHarness(QStringLiteral("template renamed"));
               });
}

// Only a click on the remove button deletes. The entry leaves the store first and then its list
// row, so the later entries in both shift down together.
void DeleteOwnTemplate(const Controls &c, int index)
{
    const QString name = c.ownTemplates->entries().at(index).name;
    auto *question = new QMessageBox(QMessageBox::Question, QStringLiteral("删除模板"),
                                     QStringLiteral("删除模板“%1”？").arg(name),
                                     QMessageBox::NoButton, c.window);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = question->addButton(QStringLiteral("删除"), QMessageBox::AcceptRole);
    question->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    question->setDefaultButton(remove);
    QObject::connect(question, &QMessageBox::buttonClicked, question,
                     [c, index, remove](QAbstractButton *clicked) {
                         // Any other button, cancel included, leaves the template where it is.
                         if (clicked != remove)
                             return;
                         c.ownTemplates->remove(index);
                         c.templateList->removeItem(kBuiltIn + index);
                         TellTestHarness(QStringLiteral("template deleted"));
                     });
    question->open();
}

// at is in the list viewport's coordinates. On empty space indexAt gives row -1, which the
// built-in check also turns away. Example: with 12 built-in entries, row 14 is own template 2.
void OfferTemplateMenu(const Controls &c, QPoint at)
{
    const int row = c.templateList->indexAt(at).row();
    if (row < kBuiltIn) // the built-in entries stay as they are
        return;
    const int index = row - kBuiltIn;
    // The menu is parented to the list and deleted on close. Each action captures the store index
    // by value, as it was at the click.
    auto *menu = new QMenu(c.templateList);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("重命名模板"), menu,
                    [c, index] { RenameOwnTemplate(c, index); });
    menu->addAction(QStringLiteral("删除模板"), menu, [c, index] { DeleteOwnTemplate(c, index); });
    // Maps at from the viewport, where it was measured, to the screen coordinates that popup
    // expects.
    menu->popup(c.templateList->viewport()->mapToGlobal(at));
}

// Gives the hover tip its source for a row. A built-in row carries its row and no path; an own
// template carries -1 and its picture path. A row past the store's count gets an empty source.
ThumbnailMaker::Source ThumbnailSource(const Controls &c, int row)
{
    if (row < kBuiltIn)
        return {QStringLiteral("built-in %1").arg(row), row, {}};
    const int index = row - kBuiltIn;
    if (index >= c.ownTemplates->count())
        return {};
    return {c.ownTemplates->entries().at(index).file, -1, c.ownTemplates->picturePath(index)};
}

} // namespace

// A missing store or an out-of-range index is ignored. The entry is copied, so the finishing
// callback uses the name, file and display size as they were at this call.
void ApplyOwnTemplate(const Controls &c, int index)
{
    if (!c.ownTemplates || index < 0 || index >= c.ownTemplates->count())
        return;
    const OwnTemplate entry = c.ownTemplates->entries().at(index);
    const QString path = c.ownTemplates->picturePath(index);
    c.pictureLoader->start(
        [path](const std::atomic_bool &) {
            std::optional<QByteArray> bytes = ReadDroppedFile(path);
            return LoadResult{bytes ? LoadPicture(std::move(*bytes)) : std::nullopt, {}};
        },
        [c, entry](LoadResult result) {
            // The canvas stays as it was; the failure shows only on standard error.
            if (!result.picture) {
                std::fprintf(stderr, "mimora: template \"%s\" could not be read from %s\n",
                             qUtf8Printable(entry.name), qUtf8Printable(entry.file));
                return;
            }
            // Sets the picture first, then the size the template was added at, then calls
            // OpenNewPicture. After that, the recent pictures are told of an empty entry.
            c.canvas->setPicture(result.picture->bytes, std::move(result.picture->decoded));
            c.canvas->setWidth(entry.display.width());
            c.canvas->setHeight(entry.display.height());
            OpenNewPicture(c);
            c.recentPictures->noteShown({});
        });
}

bool CanAddAsTemplate(const Controls &c)
{
    // Needs a store, room in it, and a decoded picture on the canvas.
    return c.ownTemplates && !c.ownTemplates->isFull() && c.canvas->hasDecodedPicture();
}

void AddAsTemplate(const Controls &c)
{
    // Checked again here because the call may come after the state has changed.
    if (!CanAddAsTemplate(c))
        return;
    // What the canvas shows now is kept, whatever comes while the name is typed.
    const ImageData picture = c.canvas->picture();
    // The picture as shown, without a caption band: the band is the caption's, not the picture's.
    const QSize shown = c.canvas->pictureGeometry().size();
    // An empty shown geometry falls back to the canvas's picture size.
    const QSize size = shown.isEmpty() ? c.canvas->pictureSize() : shown;
    const QString start =
        DefaultTemplateName(c.recentPictures->current(), QDateTime::currentDateTime());
    // The captured picture and size are stored only when a name is confirmed; cancelling adds
    // nothing.
    AskForName(
        c.window, QStringLiteral("添加为模板"), start,
        [c, picture, size](const QString &name) { c.ownTemplates->add(name, picture, size); });
}

void WireOwnTemplates(const Controls &c, EventRules &rules)
{
    // The row is added here, on the store's added signal, so any add reaches the list. Appending
    // it and then scrolling to kBuiltIn + index matches only while the store adds at its end.
    QObject::connect(c.ownTemplates, &OwnTemplateStore::added, c.templateList, [c](int index) {
        c.templateList->appendItem(c.ownTemplates->entries().at(index).name);
        c.templateList->scrollToItem(c.templateList->item(kBuiltIn + index));
    });
    QObject::connect(c.ownTemplates, &OwnTemplateStore::stored, c.templateList,
                     [](const QString &name) { TellTestHarness("template stored " + name); });
    // Non-blocking warning box, deleted on close.
    QObject::connect(c.ownTemplates, &OwnTemplateStore::failed, c.window, [c](const QString &name) {
        auto *message = new QMessageBox(QMessageBox::Warning, QStringLiteral("添加为模板"),
                                        QStringLiteral("模板“%1”未能保存。").arg(name),
                                        QMessageBox::Ok, c.window);
        message->setAttribute(Qt::WA_DeleteOnClose);
        message->open();
    });
    QObject::connect(c.templateList, &ListBox::filterChanged, c.templateList,
                     [](const QString &filter, int shown) {
                         TellTestHarness(
                             QStringLiteral("filter '%1' shows %2").arg(filter).arg(shown));
                     });

    // With this policy, right clicks emit customContextMenuRequested instead of showing a default
    // menu.
    c.templateList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(c.templateList, &QWidget::customContextMenuRequested, c.templateList,
                     [c, &rules](QPoint at) {
                         // rules is captured by reference, so it must outlive the list. The menu
                         // appears only while the rules are open.
                         if (rules.isOpen())
                             OfferTemplateMenu(c, at);
                     });
    // ThumbnailSource maps each hovered row to what its tip shows.
    new ThumbnailTips(c.templateList, [c](int row) { return ThumbnailSource(c, row); });
}

} // namespace mimora
