// The canvas's context menu: the view, the picture's own size, paste and the saved file's folder,
// through the real window.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/PictureInput.h"
#include "app/handlers/export/ExportHandlers.h"
#include "app/handlers/menus/CanvasMenu.h"
#include "canvas/loading/LoadedPicture.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "canvas/view/Zoom.h"
#include "caption/CaptionList.h"
#include "history/FieldHistory.h"
#include "tests/app/StartedWindow.h"
#include "tests/decode/DotAnimation.h"

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace mimora;

/** Receives the URLs the program asks the desktop to open. */
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // URLs are appended in the order open is called.
    QList<QUrl> urls;
public slots:
    // setUrlHandler names this slot, and QDesktopServices calls it with each URL of the registered
    // scheme.
    void open(const QUrl &url) { urls.append(url); }
};

class CanvasMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // HOME is pointed at a temporary folder holding a Desktop folder before the window starts.
        // Saves land there and the folder test can predict the path.
        m_home = std::make_unique<QTemporaryDir>();
        QDir(m_home->path()).mkpath(QStringLiteral("Desktop"));
        qputenv("HOME", QFile::encodeName(m_home->path()));
        m_window = StartMainWindow(m_globals);
        // The menu reflects the state at build time, so tests call rebuildMenu after each change
        // they want it to show.
        m_menu.reset(BuildCanvasMenu(c(), m_globals, m_window->exports(), nullptr));
    }
    void cleanup()
    {
        // The menu goes first, before the window whose controls it was built from.
        m_menu.reset();
        m_window.reset();
    }

    void largePhotoOpensWholeAndTheViewLeavesTheCanvasAlone();
    void entriesAreOfferedOnlyWhenTheyCanAct();
    void folderEntryShowsTheLastSavedFile();
    void exportEntriesFollowInTheirPlaces();
    void animationEntriesWriteTheGif();

private:
    const Controls &c() const { return m_window->controls(); }
    // This finds a top-level entry by its exact text, or returns null. Undo and redo texts carry
    // the step name, so their lookup needs the full text.
    QAction *entry(const QString &text) const
    {
        for (QAction *action : m_menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    void rebuildMenu()
    {
        m_menu.reset(BuildCanvasMenu(c(), m_globals, m_window->exports(), nullptr));
    }
    std::unique_ptr<QTemporaryDir> m_home;
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QMenu> m_menu;
};

void CanvasMenuTest::largePhotoOpensWholeAndTheViewLeavesTheCanvasAlone()
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 50);
    std::optional<LoadedPicture> loaded = LoadPicture(bytes);
    QVERIFY(loaded);
    const QSize captionBefore = c().captions->selectedValue().box.size();
    // The canvas takes the photo's own size and the view is scaled instead.
    ShowLoadedPicture(c(), std::move(*loaded));
    // At its own pixels, all of it in view; the captions keep their size as the view shows it.
    QCOMPARE(c().canvas->geometry(), QRect(5, 16, 4000, 3000));
    // The view scale is 379/4000 and caption boxes grow by its inverse, so on screen they keep
    // their size.
    QCOMPARE(c().field->viewScale(), 379.0 / 4000);
    QCOMPARE(c().captions->selectedValue().box.size(), captionBefore * (4000 / 379.0));
    QCOMPARE(c().widthEdit->content(), QStringLiteral("192"));

    // Closing the step first makes the count include everything done before the view entries are
    // used.
    c().history->closeStep();
    const int steps = c().history->count();
    rebuildMenu();
    // Actual pixels sets the scale to 1 and fit returns it to 379/4000. Neither changes canvas
    // geometry or adds a step.
    entry(QStringLiteral("实际像素"))->trigger();
    QCOMPARE(c().field->viewScale(), 1.0);
    entry(QStringLiteral("适合窗口"))->trigger();
    QCOMPARE(c().field->viewScale(), 379.0 / 4000);
    QCOMPARE(c().canvas->geometry(), QRect(5, 16, 4000, 3000));
    c().history->closeStep();
    QCOMPARE(c().history->count(), steps); // how big it looks is no step

    // 原图大小 is the way back from any zoom of the canvas, wherever it was.
    ZoomCanvas(c(), kZoomOutFactor);
    c().canvas->move(40, 60);
    entry(QStringLiteral("原图大小"))->trigger();
    QCOMPARE(c().canvas->geometry(), QRect(5, 16, 4000, 3000));
    QCOMPARE(c().widthReadout->text(), QStringLiteral("图片宽度：4000"));
}

void CanvasMenuTest::entriesAreOfferedOnlyWhenTheyCanAct()
{
    // With the clipboard empty there is nothing to paste, and no file has been saved for the
    // folder entry.
    QGuiApplication::clipboard()->clear();
    rebuildMenu();
    QVERIFY(entry(QStringLiteral("打开图片..."))->isEnabled());
    QVERIFY(!entry(QStringLiteral("粘贴图片"))->isEnabled());
    QVERIFY(entry(QStringLiteral("原图大小"))->isEnabled()); // template 0 is a picture
    QVERIFY(!entry(QStringLiteral("打开所在文件夹"))->isEnabled());
    QCOMPARE(entry(QStringLiteral("粘贴图片"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));

    QGuiApplication::clipboard()->setText(QStringLiteral("只有文字"));
    rebuildMenu();
    QVERIFY(!entry(QStringLiteral("粘贴图片"))->isEnabled());

    // The clipboard takes ownership of offer. Paste is enabled by the image format alone.
    auto *offer = new QMimeData;
    offer->setData(QStringLiteral("image/png"), QByteArray("not checked until pasted"));
    QGuiApplication::clipboard()->setMimeData(offer);
    // Setting undecodable bytes on the canvas disables the original-size entry.
    c().canvas->setPicture(QByteArray("no picture"));
    rebuildMenu();
    QVERIFY(entry(QStringLiteral("粘贴图片"))->isEnabled());
    QVERIFY(!entry(QStringLiteral("原图大小"))->isEnabled());
    entry(QStringLiteral("粘贴图片"))->trigger(); // junk pasted: nothing changes
    // Paste loads asynchronously. Once the loader is idle, the canvas still has its 234×234 size.
    QTRY_VERIFY(!c().pictureLoader->isBusy());
    QCOMPARE(c().canvas->size(), QSize(234, 234));
}

void CanvasMenuTest::folderEntryShowsTheLastSavedFile()
{
    // No session bus in tests: the folder itself is opened instead of a selected file.
    OpenedUrls opened;
    // Routing file URLs to OpenedUrls records what the folder entry asks to open instead of
    // launching anything.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    // A save to the desktop sets lastSavedFile, which is what enables the folder entry.
    SavePicture(c(), m_window->exports(), *m_globals.animationExports);
    QVERIFY(WaitForExports(*m_window));
    QVERIFY(!m_globals.lastSavedFile.isEmpty());
    rebuildMenu();
    QAction *folder = entry(QStringLiteral("打开所在文件夹"));
    QVERIFY(folder->isEnabled());
    folder->trigger();
    // The handler is removed before the comparison, so a failed check cannot leave it registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opened.urls,
             QList<QUrl>{QUrl::fromLocalFile(m_home->filePath(QStringLiteral("Desktop")))});
}

void CanvasMenuTest::exportEntriesFollowInTheirPlaces()
{
    QStringList texts;
    // Separators are recorded as "|" so the grouping is checked together with the order.
    for (QAction *action : m_menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(texts, QStringList({"打开图片...",
                                 "粘贴图片",
                                 "最近的图片",
                                 "添加为模板",
                                 "|",
                                 "适合窗口",
                                 "实际像素",
                                 "原图大小",
                                 "打开所在文件夹",
                                 "|",
                                 "复制图片",
                                 "保存到桌面",
                                 "另存为...",
                                 "导出为",
                                 "|",
                                 "保存动图到桌面",
                                 "复制动图",
                                 "动画",
                                 "|",
                                 "添加文字",
                                 "经典上下文字",
                                 "上方白边文字",
                                 "下方白边文字",
                                 "|",
                                 "撤销",
                                 "重做"}));
    QCOMPARE(entry(QStringLiteral("添加文字"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QCOMPARE(entry(QStringLiteral("经典上下文字"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    QCOMPARE(entry(QStringLiteral("适合窗口"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    QCOMPARE(entry(QStringLiteral("实际像素"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    QCOMPARE(entry(QStringLiteral("复制图片"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QCOMPARE(entry(QStringLiteral("保存到桌面"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(entry(QStringLiteral("另存为..."))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QStringList places;
    // The export entry opens a submenu, and its places are checked in order.
    for (QAction *action : entry(QStringLiteral("导出为"))->menu()->actions())
        places.append(action->text());
    QCOMPARE(places, QStringList({"微信表情", "微信聊天", "Telegram 贴纸", "Discord", "Slack 表情",
                                  "自定义..."}));
    // The GIF entries are for animations only.
    QVERIFY(!entry(QStringLiteral("保存动图到桌面"))->isEnabled());
    QVERIFY(!entry(QStringLiteral("复制动图"))->isEnabled());
    QVERIFY(!entry(QStringLiteral("动画"))->isEnabled());

    // They do what the buttons do, and say so on the buttons.
    QGuiApplication::clipboard()->clear();
    entry(QStringLiteral("复制图片"))->trigger();
    QTRY_COMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(234, 234));
    entry(QStringLiteral("保存到桌面"))->trigger();
    QTRY_COMPARE(c().saveButton->text(), QStringLiteral("保存成功!!"));
    QVERIFY(QFile::exists(m_globals.lastSavedFile));

    // Nothing to undo until a step: a copy and a save are none. Then the entry names it.
    rebuildMenu();
    QVERIFY(!entry(QStringLiteral("撤销"))->isEnabled());
    QVERIFY(!entry(QStringLiteral("重做"))->isEnabled());
    ZoomCanvas(c(), kZoomInFactor);
    rebuildMenu();
    QAction *undo = entry(QStringLiteral("撤销 缩放图片"));
    QVERIFY(undo && undo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->trigger();
    QCOMPARE(c().canvas->size(), QSize(234, 234));
    rebuildMenu();
    QVERIFY(entry(QStringLiteral("重做 缩放图片"))->isEnabled());
}

void CanvasMenuTest::animationEntriesWriteTheGif()
{
    // An animated picture enables the GIF entries and the animation submenu, which a still picture
    // leaves disabled.
    c().canvas->setPicture(DotAnimation(16, 12, 6, 10));
    rebuildMenu();
    QAction *save = entry(QStringLiteral("保存动图到桌面"));
    QVERIFY(save->isEnabled());
    QVERIFY(entry(QStringLiteral("复制动图"))->isEnabled());
    QMenu *timing = entry(QStringLiteral("动画"))->menu();
    QVERIFY(timing && timing->isEnabled());
    QCOMPARE(timing->actions().value(0)->text(), QStringLiteral("截取片段..."));
    QVERIFY(timing->actions().value(0)->isEnabled());
    save->trigger();
    QTRY_COMPARE(c().saveButton->text(), QStringLiteral("保存成功!!"));
    // The saved file is a GIF whose frame count and size match the animation and the canvas.
    QVERIFY(m_globals.lastSavedFile.endsWith(QStringLiteral(".gif")));
    QImageReader written(m_globals.lastSavedFile);
    QCOMPARE(written.imageCount(), 6);
    QCOMPARE(written.size(), c().canvas->size());

    // Copying puts the GIF bytes on the clipboard together with exactly one file URL. That file
    // holds the same bytes.
    QGuiApplication::clipboard()->clear();
    entry(QStringLiteral("复制动图"))->trigger();
    QTRY_COMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->data(QStringLiteral("image/gif")).startsWith("GIF89a"));
    QCOMPARE(copied->urls().size(), 1);
    QFile file(copied->urls().first().toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), copied->data(QStringLiteral("image/gif")));
}

QTEST_MAIN(CanvasMenuTest)
#include "tst_canvas_menu.moc"
