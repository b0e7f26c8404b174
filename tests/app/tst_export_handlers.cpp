// Copy and save through the real window: what the buttons say, and what lands where.
#include "app/CanvasHandlers.h"
#include "app/EditBoxes.h"
#include "app/ExportHandlers.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "canvas/CanvasView.h"
#include "canvas/Zoom.h"
#include "tests/app/StartedWindow.h"

#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace mimora;

namespace {

// What `action` writes on standard error.
QByteArray StandardError(const std::function<void()> &action)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    action();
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

} // namespace

class ExportHandlersTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>(); // a fresh home and desktop per test
        QVERIFY(m_home->isValid());
        QDir(m_home->path()).mkpath(QStringLiteral("Desktop"));
        qputenv("HOME", QFile::encodeName(m_home->path()));
        qunsetenv("XDG_CONFIG_HOME");
        m_window = StartMainWindow(m_globals);
    }
    void cleanup() { m_window.reset(); }

    void copyAndSaveReportSuccessAndLeaveEachOther();
    void anEmptyCanvasIsReportedAsAFailure();
    void shortcutsActLikeTheButtonsAndLeaveTheEditKeys();

private:
    QStringList saved() const
    {
        return QDir(m_home->filePath(QStringLiteral("Desktop"))).entryList(QDir::Files);
    }
    const Controls &c() const { return m_window->controls(); }
    std::unique_ptr<QTemporaryDir> m_home;
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void ExportHandlersTest::copyAndSaveReportSuccessAndLeaveEachOther()
{
    ZoomCanvas(c(), kZoomInFactor);
    CopyPicture(c());
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存到桌面"));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(257, 257));

    SavePicture(c(), m_globals.lastSavedFile);
    const QString first = m_globals.lastSavedFile;
    SavePicture(c(), m_globals.lastSavedFile); // the same second: a second file, not a replaced one
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存成功!!"));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    const QStringList files = saved();
    QCOMPARE(files.size(), 2);
    // The tooltip names the file just written, in full.
    QVERIFY(m_globals.lastSavedFile != first);
    QVERIFY(QFileInfo(m_globals.lastSavedFile).isAbsolute());
    QVERIFY(QFile::exists(m_globals.lastSavedFile));
    QCOMPARE(c().saveButton->toolTip(), m_globals.lastSavedFile);
    for (const QString &name : files) {
        QVERIFY(name.endsWith(QStringLiteral(".jpg")));
        QImage image(m_home->filePath(QStringLiteral("Desktop/") + name));
        QCOMPARE(image.size(), QSize(257, 257)); // a real JPEG of the zoomed canvas
    }

    ApplyTemplate(c());
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制图片"));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存到桌面"));
}

void ExportHandlersTest::anEmptyCanvasIsReportedAsAFailure()
{
    c().canvas->setWidth(0);
    const QByteArray said = StandardError([this] { SavePicture(c(), m_globals.lastSavedFile); });
    CopyPicture(c());
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存失败!!"));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制失败!!"));
    QVERIFY(saved().isEmpty());
    // One line on standard error: where and why.
    const QString desktop = m_home->filePath(QStringLiteral("Desktop"));
    QCOMPARE(QString::fromUtf8(said),
             QStringLiteral("mimora: 保存失败: ") + desktop + QStringLiteral(": empty picture\n"));
    QVERIFY(m_globals.lastSavedFile.isEmpty());
    QVERIFY(c().saveButton->toolTip().isEmpty());
}

void ExportHandlersTest::shortcutsActLikeTheButtonsAndLeaveTheEditKeys()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->rules().writeContent(c().captionEdit, QStringLiteral("配字"));
    c().captionEdit->setFocus();
    c().captionEdit->selectAll();

    // Ctrl+C in the caption box copies its text, not the picture.
    QTest::keyClick(c().captionEdit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("配字"));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制图片"));

    QTest::keyClick(c().captionEdit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制成功!!"));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(234, 234));
    QCOMPARE(c().captionEdit->content(), QStringLiteral("配字"));

    c().zoomInButton->setFocus();
    QTest::keyClick(c().zoomInButton, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存成功!!"));
    QCOMPARE(saved().size(), 1);
    QVERIFY(m_window->isVisible());
}

QTEST_MAIN(ExportHandlersTest)
#include "tst_export_handlers.moc"
