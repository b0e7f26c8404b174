// Pictures coming in by paste and by the open dialog, through the real window.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/PictureInput.h"
#include "app/handlers/export/ExportHandlers.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/ListBox.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "tests/app/StartedWindow.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

using namespace mimora;

namespace {

// Encodes a picture of the given size, filled with one colour, into bytes of the named Qt image
// format, as another program would offer them.
QByteArray Encoded(QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class PictureInputTest : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a new window and fresh files. photo.bin holds a 48 × 36 JPEG under an
    // extension that names no picture type, so the rows showing 48 × 36 prove a file is read by
    // its content. notes.txt is text that does not decode.
    void init()
    {
        m_window = StartMainWindow(m_globals);
        QVERIFY(m_dir.isValid());
        WriteFile(m_dir.filePath("photo.bin"), Encoded({48, 36}, "JPEG"));
        WriteFile(m_dir.filePath("notes.txt"), "not a picture");
    }
    // Dropping the window between tests means each one starts from the 234 × 234 canvas.
    void cleanup() { m_window.reset(); }

    void pasteLikeADrop_data();
    void pasteLikeADrop();
    void ourOwnCopyPastesBack();
    void ctrlVPastesTextInsideAnEditBoxAndPicturesElsewhere();
    void openDialogShowsTheChosenFile();
    void aLoadShowsItIsBusyAndTheNewestWins();

private:
    const Controls &c() const { return m_window->controls(); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }
    // One folder serves every test of the object, and init rewrites its two files before each
    // test.
    QTemporaryDir m_dir;
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void PictureInputTest::pasteLikeADrop_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QList<QSize>>("sizes"); // the picture offered under each type
    QTest::addColumn<QSize>("shown");        // 234 × 234 is template 0: nothing changed
    const QSize unchanged(234, 234);
    QTest::newRow("png data") << QList<QUrl>{} << QStringList{"image/png"} << QList<QSize>{{30, 20}}
                              << QSize(30, 20);
    QTest::newRow("bmp data") << QList<QUrl>{} << QStringList{"image/bmp"} << QList<QSize>{{7, 5}}
                              << QSize(7, 5);
    // The BMP is offered first, yet the 30 × 20 PNG is shown, so PNG is preferred over the order
    // of the offer.
    QTest::newRow("png before others") << QList<QUrl>{} << QStringList{"image/bmp", "image/png"}
                                       << QList<QSize>{{7, 5}, {30, 20}} << QSize(30, 20);
    // Only the best type is asked for: another program may take its time over each.
    QTest::newRow("junk png, jpeg not asked")
        << QList<QUrl>{} << QStringList{"image/png", "image/jpeg"} << QList<QSize>{{0, 0}, {40, 10}}
        << unchanged;
    // A readable file wins over picture data on the same offer: photo.bin's 48 × 36, not the PNG's
    // 30 × 20.
    QTest::newRow("files before data")
        << QList<QUrl>{url("notes.txt"), url("photo.bin")} << QStringList{"image/png"}
        << QList<QSize>{{30, 20}} << QSize(48, 36);
    // gone.png is never written and notes.txt does not decode, so the paste falls back to the
    // offered PNG data.
    QTest::newRow("unreadable files, then data")
        << QList<QUrl>{url("notes.txt"), url("gone.png")} << QStringList{"image/png"}
        << QList<QSize>{{30, 20}} << QSize(30, 20);
    QTest::newRow("nothing readable") << QList<QUrl>{url("notes.txt")} << QStringList{"image/png"}
                                      << QList<QSize>{{0, 0}} << unchanged;
    // A link that is not a local file is not fetched, and with no data offered the canvas keeps
    // its size.
    QTest::newRow("web link") << QList<QUrl>{QUrl("https://example.org/a.png")} << QStringList{}
                              << QList<QSize>{} << unchanged;
    // Valid PNG bytes offered as text/plain are not read as a picture.
    QTest::newRow("picture bytes as text")
        << QList<QUrl>{} << QStringList{"text/plain"} << QList<QSize>{{30, 20}} << unchanged;
}

void PictureInputTest::pasteLikeADrop()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QStringList, types);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QSize, shown);
    // The clipboard takes ownership of the offer once it is set, so it is not deleted here.
    auto *offer = new QMimeData;
    if (!urls.isEmpty())
        offer->setUrls(urls);
    for (int i = 0; i < types.size(); ++i) {
        const QSize size = sizes[i];
        // Any type other than BMP and JPEG, text/plain included, carries PNG bytes.
        const char *format = types[i] == "image/bmp"    ? "BMP"
                             : types[i] == "image/jpeg" ? "JPEG"
                                                        : "PNG";
        // An empty size stands for data that is no picture, so that type carries bytes that do not
        // decode.
        offer->setData(types[i],
                       size.isEmpty() ? QByteArray("\x89PNG junk") : Encoded(size, format));
    }
    QGuiApplication::clipboard()->setMimeData(offer);

    PastePicture(c());
    // The paste may finish later, so the test polls until the loader is idle before reading the
    // size.
    QTRY_VERIFY(!c().pictureLoader->isBusy());
    QCOMPARE(c().canvas->size(), shown);
    QCOMPARE(c().canvas->pos(), QPoint(5, 16));
}

void PictureInputTest::ourOwnCopyPastesBack()
{
    // Copy offers PNG and BMP, made from the picture when asked for, as to any other program.
    CopyPicture(c(), m_window->exports(), *m_globals.animationExports);
    // The copy's exports run in the background, and the clipboard is read only once they are done.
    QVERIFY(WaitForExports(*m_window));
    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    QVERIFY(held);
    QCOMPARE(held->formats(), QStringList({"application/x-mimora-copy", "image/png", "image/bmp"}));
    // The canvas is narrowed first so the paste shows its effect: only the pasted picture can
    // bring back 234 × 234.
    c().canvas->setWidth(100);
    PastePicture(c());
    QTRY_COMPARE(c().canvas->size(), QSize(234, 234));
    QVERIFY(c().canvas->hasDecodedPicture());
}

void PictureInputTest::ctrlVPastesTextInsideAnEditBoxAndPicturesElsewhere()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *offer = new QMimeData;
    offer->setText(QStringLiteral("字"));
    offer->setData(QStringLiteral("image/png"), Encoded({30, 20}, "PNG"));
    QGuiApplication::clipboard()->setMimeData(offer);

    c().captionEdit->setFocus();
    c().captionEdit->selectAll();
    // With the caption box focused, Ctrl+V is the box's own text paste: the selected text is
    // replaced by the offer's text, and the picture on the same offer is ignored.
    QTest::keyClick(c().captionEdit, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!c().pictureLoader->isBusy()); // no paste of a picture began
    QCOMPARE(c().captionEdit->content(), QStringLiteral("字"));
    QCOMPARE(c().canvas->size(), QSize(234, 234));

    QWidget *list = c().templateList;
    list->setFocus();
    // Away from the edit boxes the same keys paste the picture, and the caption text set above
    // stays.
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(c().canvas->size(), QSize(30, 20));
    QCOMPARE(c().captionEdit->content(), QStringLiteral("字"));
}

void PictureInputTest::openDialogShowsTheChosenFile()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QStringList filters;
    // The dialog is modal, so the key below does not return until the dialog closes. A zero timer
    // runs inside the dialog's own event loop, reads its filters, chooses photo.bin and accepts
    // it.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        dialog->selectFile(m_dir.filePath("photo.bin"));
        // The call is queued so that accept runs from the dialog's loop after this lambda returns.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QTest::keyClick(c().zoomInButton, Qt::Key_O, Qt::ControlModifier);
    // The first filter must also list uncommon types, and the failure message shows every filter.
    QVERIFY2(!filters.isEmpty() && filters.first().contains("*.webp") &&
                 filters.first().contains("*.pcx"),
             qPrintable(filters.join('|')));
    QTRY_COMPARE(c().canvas->size(), QSize(48, 36));
}

void PictureInputTest::aLoadShowsItIsBusyAndTheNewestWins()
{
    WriteFile(m_dir.filePath("small.bin"), Encoded({20, 10}, "PNG"));
    // The busy cursor shows as soon as a load is asked for.
    LoadDroppedPhoto(c(), QStringList{m_dir.filePath("photo.bin")});
    QCOMPARE(c().canvas->cursor().shape(), Qt::BusyCursor);
    // A second load starts while the first is still running, and the newer one must be what the
    // canvas ends up showing.
    LoadDroppedPhoto(c(), QStringList{m_dir.filePath("small.bin")});
    QTRY_VERIFY(!c().pictureLoader->isBusy());
    QCOMPARE(c().canvas->cursor().shape(), Qt::ArrowCursor);
    // Every background decode is allowed to finish and deliver its result, so a late result from
    // photo.bin has had its chance to replace the 20 × 10 picture.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(c().canvas->size(), QSize(20, 10));

    // A template chosen while a file loads wins over it.
    LoadDroppedPhoto(c(), QStringList{m_dir.filePath("photo.bin")});
    // Choosing and applying template row 1 ends the pending load at once. The loader is idle
    // without waiting, and the 218 × 218 canvas stays after the photo's decode has finished.
    m_window->rules().writeSelection(c().templateList, 1);
    ApplyTemplate(c());
    QVERIFY(!c().pictureLoader->isBusy());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(c().canvas->size(), QSize(218, 218));
}

QTEST_MAIN(PictureInputTest)
#include "tst_picture_input.moc"
