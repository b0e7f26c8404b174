// Copy and save through the real window: what the buttons say, and what lands where.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/export/ExportHandlers.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/ListBox.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/Zoom.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionStack.h"
#include "export/still/JpegWriter.h"
#include "export/still/WidgetStripSource.h"
#include "tests/app/StartedWindow.h"

#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace mimora;

namespace {

// What `action` writes on standard error.
QByteArray StandardError(const std::function<void()> &action)
{
    // Standard error is pointed at the write end of a pipe while the action runs; what the action
    // writes is read back once the old descriptor is in place again.
    int ends[2];
    // If no pipe can be made, a marker text is returned that no expected message matches, so the
    // comparison fails.
    if (::pipe(ends) != 0)
        return "no pipe";
    // Flushing first keeps any output already buffered from being counted as the action's.
    std::fflush(stderr);
    // The original descriptor is kept so it can be put back on STDERR_FILENO after the action.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    action();
    // Flushed while still redirected, so the action's buffered output goes into the pipe.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QByteArray written;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, n);
    ::close(ends[0]);
    return written;
}

// The JPEG a save of the window's picture as it is now must write, byte for byte.
QByteArray ExpectedJpeg(const Controls &c)
{
    // Paints the canvas with the first caption view, encodes it to a temporary file and reads it
    // back; if any step fails, an empty array is returned.
    WidgetStripSource picture(c.canvas, {c.captionViews->view(0)});
    QTemporaryFile file;
    JpegWriter writer;
    // The file position is rewound so that readAll starts at the first byte.
    if (!file.open() || !writer.write(picture, file.handle()) || !file.seek(0))
        return {};
    return file.readAll();
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    // A missing file gives an empty array, so comparing it with an expected JPEG fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExportHandlersTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh home for each test means the desktop holds only this test's files; HOME is set
        // and XDG_CONFIG_HOME unset before the window starts, so every path it derives comes from
        // this home.
        m_home = std::make_unique<QTemporaryDir>(); // a fresh home and desktop per test
        QVERIFY(m_home->isValid());
        QDir(m_home->path()).mkpath(QStringLiteral("Desktop"));
        qputenv("HOME", QFile::encodeName(m_home->path()));
        qunsetenv("XDG_CONFIG_HOME");
        m_window = StartMainWindow(m_globals);
    }
    // Resetting the window finishes any saves still queued, as closingFinishesSavesAndDropsCopies
    // checks.
    void cleanup() { m_window.reset(); }

    void copyAndSaveReportSuccessAndLeaveEachOther();
    void anEmptyCanvasIsReportedAsAFailure();
    void shortcutsActLikeTheButtonsAndLeaveTheEditKeys();
    void editsAfterTheClickDoNotReachTheFile();
    void jobsQueueInOrderAndShowTheirProgress();
    void closingFinishesSavesAndDropsCopies();

private:
    QStringList saved() const
    {
        // Only files are listed, so the directory entries "." and ".." never count.
        return QDir(m_home->filePath(QStringLiteral("Desktop"))).entryList(QDir::Files);
    }
    const Controls &c() const { return m_window->controls(); }
    std::unique_ptr<QTemporaryDir> m_home;
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void ExportHandlersTest::copyAndSaveReportSuccessAndLeaveEachOther()
{
    // Zoomed in, the canvas copies at 257 by 257 pixels; unzoomed, the same picture copies at 234
    // by 234.
    ZoomCanvas(c(), kZoomInFactor);
    CopyPicture(c(), m_window->exports(), *m_globals.animationExports);
    // The exports run later, so the queue must be drained before the button texts and the
    // clipboard are read.
    QVERIFY(WaitForExports(*m_window));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    // A copy changes only its own button; the save button keeps its idle text.
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存到桌面"));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(257, 257));

    SavePicture(c(), m_window->exports(), *m_globals.animationExports);
    QVERIFY(WaitForExports(*m_window));
    const QString first = m_globals.lastSavedFile;
    SavePicture(c(), m_window->exports(),
                *m_globals.animationExports); // the same second: a second file, not a replaced one
    QVERIFY(WaitForExports(*m_window));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存成功!!"));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    const QStringList files = saved();
    QCOMPARE(files.size(), 2);
    // The tooltip names the file just written, in full.
    QVERIFY(m_globals.lastSavedFile != first);
    QVERIFY(QFileInfo(m_globals.lastSavedFile).isAbsolute());
    QVERIFY(QFile::exists(m_globals.lastSavedFile));
    // The tooltip holds the full path of the second file, not of the first.
    QCOMPARE(c().saveButton->toolTip(), m_globals.lastSavedFile);
    for (const QString &name : files) {
        QVERIFY(name.endsWith(QStringLiteral(".jpg")));
        QImage image(m_home->filePath(QStringLiteral("Desktop/") + name));
        QCOMPARE(image.size(), QSize(257, 257)); // a real JPEG of the zoomed canvas
    }

    // Applying a template puts both buttons back to their idle texts.
    ApplyTemplate(c());
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制图片"));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存到桌面"));
}

void ExportHandlersTest::anEmptyCanvasIsReportedAsAFailure()
{
    // A canvas of width 0 is an empty picture, so both the save and the copy must fail.
    c().canvas->setWidth(0);
    // Only the save runs inside the capture, so the line it captures comes from the save alone.
    const QByteArray said = StandardError([this] {
        SavePicture(c(), m_window->exports(), *m_globals.animationExports);
        QVERIFY(WaitForExports(*m_window));
    });
    CopyPicture(c(), m_window->exports(), *m_globals.animationExports);
    QVERIFY(WaitForExports(*m_window));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存失败!!"));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制失败!!"));
    QVERIFY(saved().isEmpty());
    // One line on standard error: where and why.
    const QString desktop = m_home->filePath(QStringLiteral("Desktop"));
    QCOMPARE(QString::fromUtf8(said),
             QStringLiteral("mimora: 保存失败: ") + desktop + QStringLiteral(": empty picture\n"));
    // A failed save leaves lastSavedFile empty and sets no tooltip.
    QVERIFY(m_globals.lastSavedFile.isEmpty());
    QVERIFY(c().saveButton->toolTip().isEmpty());
}

void ExportHandlersTest::shortcutsActLikeTheButtonsAndLeaveTheEditKeys()
{
    m_window->show();
    // The window must be the active one for the shortcuts to reach it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->rules().writeContent(c().captionEdit, QStringLiteral("配字"));
    c().captionEdit->setFocus();
    c().captionEdit->selectAll();

    // Ctrl+C in the caption box copies its text, not the picture.
    QTest::keyClick(c().captionEdit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("配字"));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制图片"));

    // Ctrl+Shift+C copies the picture even while the caption box has focus; unzoomed, the image is
    // 234 by 234.
    QTest::keyClick(c().captionEdit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(WaitForExports(*m_window));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(234, 234));
    // The shortcut neither typed into nor cut from the caption.
    QCOMPARE(c().captionEdit->content(), QStringLiteral("配字"));

    c().zoomInButton->setFocus();
    // Ctrl+S saves from a control that is not an edit box as well.
    QTest::keyClick(c().zoomInButton, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(WaitForExports(*m_window));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存成功!!"));
    QCOMPARE(saved().size(), 1);
    // Saving does not close or hide the window.
    QVERIFY(m_window->isVisible());
}

void ExportHandlersTest::editsAfterTheClickDoNotReachTheFile()
{
    // Each save writes the picture as it was at its click, though it runs later: the second
    // waits until the first is done, by when both edits are long made.
    QSignalSpy saved(&m_window->exports(), &ExportQueue::saved);
    m_window->rules().writeContent(c().captionEdit, QStringLiteral("点击时的配字"));
    ZoomCanvas(c(), kZoomInFactor);
    // The expected bytes are taken right before the click, from the state the save must capture.
    const QByteArray first = ExpectedJpeg(c());
    SavePicture(c(), m_window->exports(), *m_globals.animationExports);

    m_window->rules().writeContent(c().captionEdit, QStringLiteral("第二次"));
    // The caption is moved by 25, 40 so the second picture differs from the first.
    c().captionViews->view(0)->move(c().captionViews->view(0)->pos() + QPoint(25, 40));
    const QByteArray second = ExpectedJpeg(c());
    SavePicture(c(), m_window->exports(), *m_globals.animationExports);

    m_window->rules().writeContent(c().captionEdit, QStringLiteral("之后改的"));
    m_window->rules().writeSelection(c().templateList, 7);
    ApplyTemplate(c());
    ZoomCanvas(c(), kZoomOutFactor);
    // This checks that the later edits really change the picture; otherwise the comparisons below
    // would prove nothing.
    QVERIFY(ExpectedJpeg(c()) != second);

    QVERIFY(WaitForExports(*m_window));
    QCOMPARE(saved.size(), 2);
    // saved[i][0] is the first argument of the i-th signal, the SaveResult of the i-th save in
    // click order.
    QCOMPARE(Contents(saved[0][0].value<SaveResult>().filePath), first);
    QCOMPARE(Contents(saved[1][0].value<SaveResult>().filePath), second);
}

void ExportHandlersTest::jobsQueueInOrderAndShowTheirProgress()
{
    // Large enough to be painted and encoded in several strips.
    c().canvas->setWidth(3000);
    c().canvas->setHeight(2600);
    // Everything the queue and the buttons say, in order; a job's progress runs from 0 to 100
    // before it ends, and the next job starts only after that.
    QStringList said;
    auto &exports = m_window->exports();
    // Each progress step is recorded as its kind, its percentage and the button's text; the
    // button's text holds a space of its own, so an entry splits into four words.
    connect(&exports, &ExportQueue::progressed, this, [&](ExportQueue::Kind kind, int percent) {
        const bool save = kind == ExportQueue::Kind::Save;
        said << QStringLiteral("%1 %2 %3")
                    .arg(save ? u"save" : u"copy")
                    .arg(percent)
                    .arg((save ? c().saveButton : c().copyButton)->text());
    });
    connect(&exports, &ExportQueue::saved, this,
            [&](const SaveResult &result) { said << (result.ok ? "saved" : "save failed"); });
    connect(&exports, &ExportQueue::copied, this,
            [&](bool ok) { said << (ok ? "copied" : "copy failed"); });

    SavePicture(c(), exports, *m_globals.animationExports);
    CopyPicture(c(), exports, *m_globals.animationExports);
    SavePicture(c(), exports, *m_globals.animationExports);
    // The copy waits behind the first save; its button shows the busy text with no percentage yet.
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制中…")); // waiting: no percentage yet
    QVERIFY(WaitForExports(*m_window));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存成功!!"));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    QCOMPARE(saved().size(), 2);
    for (const QString &name : saved())
        QCOMPARE(QImage(m_home->filePath(QStringLiteral("Desktop/") + name)).size(),
                 QSize(3000, 2600));

    // The ends expected, in the order the three jobs were clicked.
    const QStringList ends{QStringLiteral("saved"), QStringLiteral("copied"),
                           QStringLiteral("saved")};
    qsizetype at = 0;
    for (const QString &end : ends) {
        const QString kind =
            end == QStringLiteral("copied") ? QStringLiteral("copy") : QStringLiteral("save");
        const QString busy =
            kind == QStringLiteral("copy") ? QStringLiteral("复制中…") : QStringLiteral("保存中…");
        int last = -1;
        int steps = 0;
        // Walks the entries up to this job's end marker; each of them must be a progress step of
        // this job's kind.
        for (; at < said.size() && said[at] != end; ++at, ++steps) {
            const QStringList parts = said[at].split(u' ');
            QCOMPARE(parts.size(), 4);
            QCOMPARE(parts[0], kind);
            const int percent = parts[1].toInt();
            // Progress starts at 0 and then rises strictly at each step.
            QVERIFY2(steps == 0 ? percent == 0 : percent > last, qPrintable(said.join(u'|')));
            // The button shows the busy text, a space, the percentage and '%', for example 保存中…
            // 40%.
            QCOMPARE(parts[2] + u' ' + parts[3], busy + u' ' + parts[1] + u'%');
            last = percent;
        }
        // A job ends at 100 after more than two steps, and its end marker follows them.
        QVERIFY2(at < said.size() && last == 100 && steps > 2, qPrintable(said.join(u'|')));
        ++at;
    }
    // Nothing is reported after the third end.
    QCOMPARE(at, said.size());
}

void ExportHandlersTest::closingFinishesSavesAndDropsCopies()
{
    // The clipboard is given known text first, so a copy that ran anyway would show.
    QGuiApplication::clipboard()->setText(QStringLiteral("之前的剪贴板"));
    c().canvas->setWidth(3000);
    c().canvas->setHeight(2600);
    SavePicture(c(), m_window->exports(), *m_globals.animationExports);
    CopyPicture(c(), m_window->exports(), *m_globals.animationExports);
    SavePicture(c(), m_window->exports(), *m_globals.animationExports);
    CopyPicture(c(), m_window->exports(), *m_globals.animationExports);
    m_window.reset(); // returns once the saves are written

    // Two whole files and nothing else, not even a temporary one; the clipboard untouched.
    const QDir desktop(m_home->filePath(QStringLiteral("Desktop")));
    // Hidden files are listed too, so a temporary file whose name starts with a dot would be
    // counted.
    const QStringList files = desktop.entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 2);
    for (const QString &name : files) {
        QVERIFY2(name.endsWith(QStringLiteral(".jpg")) && !name.startsWith(u'.'), qPrintable(name));
        QCOMPARE(QImage(desktop.filePath(name)).size(), QSize(3000, 2600));
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("之前的剪贴板"));
}

QTEST_MAIN(ExportHandlersTest)
#include "tst_export_handlers.moc"
