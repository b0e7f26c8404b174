// The canvas, the template choice, zoom and photo drop, through the real window.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/ListBox.h"
#include "canvas/Geometry.h"
#include "canvas/loading/DropRules.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "canvas/view/Zoom.h"
#include "tests/app/StartedWindow.h"
#include "tests/decode/DotAnimation.h"

#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace mimora;

class CanvasHandlersTest : public QObject
{
    Q_OBJECT
private slots:
    // A new window per test means every zoom, template and drop starts from the default 234×234
    // canvas at (5, 16).
    void init() { m_window = StartMainWindow(m_globals); }
    void cleanup() { m_window.reset(); }

    void zoomedSide_data();
    void zoomedSide();
    void zoomOutSequenceReachesZero();
    void zoomInStopsAtTheLimit();
    void zoomThroughTheButtons();
    void templates_data();
    void templates();
    void noSelectionResetsOnlyTheButtons();
    void canvasClampsItsGeometry();
    void canvasStretchesEachAxis();
    void hugeCanvasPaintsOnlyWhatIsExposed();
    void animationPlaysWithTheStoredDelays();
    void dropActions_data();
    void dropActions();
    void dropLoadsTheFirstReadablePicture();
    void dropRefusesWhatIsNotAFile();

private:
    const Controls &c() const { return m_window->controls(); }
    // This selects a template row and applies it the way the template handler does. An index of −1
    // means no selection.
    void choose(int index)
    {
        c().templateList->setSelection(index);
        ApplyTemplate(c());
    }
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

// Each row is a side length and its size after one zoom in and one zoom out, truncated. For
// example, 234 × 1.1 = 257.4 gives 257 and 234 × 0.9 = 210.6 gives 210. Small sides stop growing
// (9 → 9.9 → 9), and 1 zooms out to 0.
void CanvasHandlersTest::zoomedSide_data()
{
    QTest::addColumn<int>("old");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    const int table[][3] = {{234, 257, 210}, {218, 239, 196}, {100, 110, 90}, {10, 11, 9},
                            {9, 9, 8},       {5, 5, 4},       {1, 1, 0},      {0, 0, 0}};
    for (const auto &row : table)
        QTest::addRow("%d", row[0]) << row[0] << row[1] << row[2];
}

void CanvasHandlersTest::zoomedSide()
{
    QFETCH(int, old);
    QFETCH(int, in);
    QFETCH(int, out);
    QCOMPARE(ZoomedSide(old, kZoomInFactor), in);
    QCOMPARE(ZoomedSide(old, kZoomOutFactor), out);
    // Truncation agrees with the integer form for every size the canvas can have.
    for (int side = 0; side <= kMaxExtent; side += 7) {
        QCOMPARE(ZoomedSide(side, kZoomInFactor), side * 11LL / 10);
        QCOMPARE(ZoomedSide(side, kZoomOutFactor), side * 9LL / 10);
    }
}

void CanvasHandlersTest::zoomOutSequenceReachesZero()
{
    // These are repeated 0.9 zooms from 234: 210, then 189, then 170 (170.1), and so on.
    // Thirty-six clicks reach 0, and the 37th shows that 0 stays 0.
    const QList<int> expected = {210, 189, 170, 153, 137, 123, 110, 99, 89, 80, 72, 64,
                                 57,  51,  45,  40,  36,  32,  28,  25, 22, 19, 17, 15,
                                 13,  11,  9,   8,   7,   6,   5,   4,  3,  2,  1,  0};
    QList<int> seen;
    for (int click = 0; click < 37; ++click) {
        ZoomCanvas(c(), kZoomOutFactor);
        seen << c().canvas->width();
    }
    QCOMPARE(seen.mid(0, 36), expected);
    QCOMPARE(seen.last(), 0);
    // The width readout follows the canvas all the way down to zero.
    QCOMPARE(c().widthReadout->text(), QStringLiteral("图片宽度：0"));
}

void CanvasHandlersTest::zoomInStopsAtTheLimit()
{
    // From 234, each truncated 1.1 zoom grows the side until 52 clicks reach kMaxExtent. The cap
    // of 100 only keeps a zoom that never arrives from looping forever.
    int clicks = 0;
    while (c().canvas->width() < kMaxExtent && clicks < 100) {
        ZoomCanvas(c(), kZoomInFactor);
        ++clicks;
    }
    QCOMPARE(clicks, 52);
    // One more zoom at the limit leaves both sides clamped, and the height readout shows
    // kMaxExtent as 32627.
    ZoomCanvas(c(), kZoomInFactor);
    QCOMPARE(c().canvas->size(), QSize(kMaxExtent, kMaxExtent));
    QCOMPARE(c().heightReadout->text(), QStringLiteral("图片高度：32627"));
}

void CanvasHandlersTest::zoomThroughTheButtons()
{
    choose(11);
    c().canvas->move(40, 50); // zoom puts it back home
    QTest::mouseClick(c().zoomInButton, Qt::LeftButton);
    // 347×231 zoomed in truncates to 381×254, and the canvas is back at (5, 16) despite the move.
    QCOMPARE(c().canvas->geometry(), QRect(5, 16, 381, 254));
    // Choosing template 11 again resets the canvas to 347×231 before zooming out: 312.3 → 312 and
    // 207.9 → 207.
    choose(11);
    QTest::mouseClick(c().zoomOutButton, Qt::LeftButton);
    QCOMPARE(c().canvas->size(), QSize(312, 207));
    QCOMPARE(c().widthReadout->text(), QStringLiteral("图片宽度：312"));
    QCOMPARE(c().heightReadout->text(), QStringLiteral("图片高度：207"));
}

void CanvasHandlersTest::templates_data()
{
    // Each row pairs a template index with the size the canvas shows it at. Row names are only
    // labels.
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("display");
    QTest::newRow("0") << 0 << QSize(234, 234);
    QTest::newRow("Olmesh") << 11 << QSize(347, 231);
    QTest::newRow("stored 266 shown 265") << 15 << QSize(265, 265);
    QTest::newRow("stretched up") << 25 << QSize(258, 253);
    QTest::newRow("shrunk") << 26 << QSize(171, 163);
    QTest::newRow("last") << 37 << QSize(198, 187);
}

void CanvasHandlersTest::templates()
{
    QFETCH(int, index);
    QFETCH(QSize, display);
    // Zooming first and faking the success texts shows that choosing a template resets the zoom
    // and both button texts.
    ZoomCanvas(c(), kZoomInFactor);
    c().copyButton->setText(QStringLiteral("复制成功!!"));
    c().saveButton->setText(QStringLiteral("保存成功!!"));
    choose(index);
    // The canvas goes to (5, 16) at the template's display size, whatever zoom came before.
    QCOMPARE(c().canvas->geometry(), QRect(QPoint(5, 16), display));
    QVERIFY(c().canvas->hasDecodedPicture());
    QCOMPARE(c().widthReadout->text(), QStringLiteral("图片宽度：%1").arg(display.width()));
    QCOMPARE(c().heightReadout->text(), QStringLiteral("图片高度：%1").arg(display.height()));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制图片"));
    QCOMPARE(c().saveButton->text(), QStringLiteral("保存到桌面"));
}

void CanvasHandlersTest::noSelectionResetsOnlyTheButtons()
{
    // With no row selected the canvas keeps its 257×257 zoomed size, yet the copy button text is
    // still reset.
    ZoomCanvas(c(), kZoomInFactor);
    c().copyButton->setText(QStringLiteral("复制成功!!"));
    choose(-1);
    QCOMPARE(c().canvas->size(), QSize(257, 257));
    QCOMPARE(c().copyButton->text(), QStringLiteral("复制图片"));
}

void CanvasHandlersTest::canvasClampsItsGeometry()
{
    CanvasView *canvas = c().canvas;
    // Each setter clamps on its own. Width 40000 becomes 32627, height −3 becomes 0, left −50000
    // becomes −32627 and top 99999 becomes 32627.
    canvas->setWidth(40000);
    canvas->setHeight(-3);
    canvas->setLeft(-50000);
    canvas->setTop(99999);
    QCOMPARE(canvas->geometry(), QRect(-32627, 32627, 32627, 0));
}

void CanvasHandlersTest::canvasStretchesEachAxis()
{
    // A 2×1 picture, red then blue, is stretched over 100×10. Each source pixel covers 50 columns,
    // so (5, 5) is red and (94, 9) is blue, showing both axes stretch independently.
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    two.save(&buffer, "PNG");

    CanvasView canvas;
    canvas.setStretched(true);
    canvas.setPicture(png);
    canvas.resize(100, 10);
    const QImage shown = canvas.grab().toImage();
    QCOMPARE(QColor(shown.pixel(5, 5)), QColor(255, 0, 0));
    QCOMPARE(QColor(shown.pixel(94, 9)), QColor(0, 0, 255));

    // Bytes that do not decode leave only the button-colour background.
    canvas.setPicture(QByteArray("not a picture at all"));
    const QImage empty = canvas.grab().toImage();
    QCOMPARE(QColor(empty.pixel(50, 5)), canvas.palette().color(QPalette::Button));
}

void CanvasHandlersTest::hugeCanvasPaintsOnlyWhatIsExposed()
{
    // A full-size picture of a 32627² canvas would need 4 GiB; a corner must not.
    CanvasView *canvas = c().canvas;
    canvas->setWidth(kMaxExtent);
    canvas->setHeight(kMaxExtent);
    QImage corner(300, 200, QImage::Format_RGB32);
    QPainter painter(&corner);
    // Only a 300×200 region in the middle of the canvas is rendered, and it must show the picture
    // there, not the bare background.
    canvas->render(&painter, QPoint(), QRegion(16000, 16000, 300, 200));
    painter.end();
    QVERIFY(QColor(corner.pixel(150, 100)) != canvas->palette().color(QPalette::Button));
}

void CanvasHandlersTest::animationPlaysWithTheStoredDelays()
{
    // A 4 x 4 screen: frame 0 lights (0, 0), frame 1 adds (1, 1), 40 ms each.
    CanvasView canvas;
    canvas.setStretched(true);
    canvas.resize(40, 40);
    canvas.setPicture(DotAnimation(4, 4, 2, 4));
    QCOMPARE(canvas.frameCount(), 2);
    QCOMPARE(canvas.currentFrame(), 0);
    // lit samples one pixel of a fresh grab. On the 40×40 view each cell of the 4×4 screen is 10
    // pixels, so (5, 5) is cell (0, 0) and (15, 15) is cell (1, 1).
    const auto lit = [&canvas](int x, int y) {
        return qGray(canvas.grab().toImage().pixel(x, y)) > 128;
    };
    QVERIFY(lit(5, 5));
    QVERIFY(!lit(15, 15));
    // QTRY waits for the frame timer. The second wait shows the animation loops back to frame 0.
    QTRY_COMPARE(canvas.currentFrame(), 1);
    QVERIFY(lit(5, 5));
    QVERIFY(lit(15, 15));
    QTRY_COMPARE(canvas.currentFrame(), 0); // and round again
    QVERIFY(!lit(15, 15));
}

void CanvasHandlersTest::dropActions_data()
{
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("action");
    // With no keys, a copy is proposed when allowed and a link when only a link is. Ctrl needs a
    // copy. Shift needs a move allowed, yet is answered with a copy. Ctrl+Shift is always refused.
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("plain") << all << 0 << int(Qt::CopyAction);
    QTest::newRow("plain, move or link")
        << int(Qt::MoveAction | Qt::LinkAction) << 0 << int(Qt::IgnoreAction);
    QTest::newRow("plain, link only") << int(Qt::LinkAction) << 0 << int(Qt::LinkAction);
    QTest::newRow("ctrl") << all << int(Qt::ControlModifier) << int(Qt::CopyAction);
    QTest::newRow("ctrl, no copy")
        << int(Qt::MoveAction) << int(Qt::ControlModifier) << int(Qt::IgnoreAction);
    QTest::newRow("shift") << all << int(Qt::ShiftModifier) << int(Qt::CopyAction);
    QTest::newRow("shift, move only")
        << int(Qt::MoveAction) << int(Qt::ShiftModifier) << int(Qt::IgnoreAction);
    QTest::newRow("shift, no move")
        << int(Qt::CopyAction) << int(Qt::ShiftModifier) << int(Qt::IgnoreAction);
    QTest::newRow("ctrl+shift") << all << int(Qt::ControlModifier | Qt::ShiftModifier)
                                << int(Qt::IgnoreAction);
}

void CanvasHandlersTest::dropActions()
{
    QFETCH(int, allowed);
    QFETCH(int, keys);
    QFETCH(int, action);
    QCOMPARE(int(ProposedDropAction(Qt::DropActions(allowed), Qt::KeyboardModifiers(keys))),
             action);
}

namespace {

// This sends an enter and then a drop, as a drag would. It returns false when the target refuses
// the enter. Otherwise answer gets the action the drop was accepted with, or IgnoreAction if it
// was refused.
bool Drop(QWidget *target, QMimeData *data, Qt::DropActions allowed,
          Qt::KeyboardModifiers keys = {}, Qt::DropAction *answer = nullptr)
{
    QDragEnterEvent enter(QPoint(10, 10), allowed, data, Qt::NoButton, keys);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), allowed, data, Qt::NoButton, keys);
    QCoreApplication::sendEvent(target, &drop);
    if (answer)
        *answer = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return true;
}

} // namespace

void CanvasHandlersTest::dropLoadsTheFirstReadablePicture()
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    const QString photo = dir.filePath("photo.bin"); // the name says nothing
    QFile t(text);
    t.open(QIODevice::WriteOnly);
    t.write("hello, not a picture");
    t.close();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(photo, "JPEG");

    const QRect before = c().canvas->geometry();
    QMimeData junk;
    // The second URL names a file that was never written.
    junk.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(dir.filePath("gone.jpg"))});
    QVERIFY(Drop(c().field, &junk, Qt::CopyAction | Qt::MoveAction));
    // Loading is asynchronous, so the test waits for the loader to go idle before checking that
    // nothing changed.
    QTRY_VERIFY(!c().pictureLoader->isBusy());
    QCOMPARE(c().canvas->geometry(), before); // nothing readable: nothing changes

    QMimeData several;
    several.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(photo)});
    // answer starts as MoveAction, so the check below proves the drop really set it.
    Qt::DropAction answer = Qt::MoveAction;
    QVERIFY(Drop(c().field, &several, Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, &answer));
    // The text file is skipped and the 64×48 JPEG is loaded by its content. The canvas takes its
    // own size at (5, 16).
    QTRY_COMPARE(c().canvas->geometry(), QRect(5, 16, 64, 48));
    QCOMPARE(c().widthReadout->text(), QStringLiteral("图片宽度：64"));
    // A dropped picture sets the template list selection to 0.
    QCOMPARE(c().templateList->selection(), 0);
    QCOMPARE(answer, Qt::CopyAction); // a move would let the source delete the file
    QVERIFY(QFile::exists(photo));
}

void CanvasHandlersTest::dropRefusesWhatIsNotAFile()
{
    QMimeData text;
    text.setText(QStringLiteral("/tmp/x.jpg"));
    // Plain text that looks like a path and a web URL are both refused at the enter, so no drop is
    // ever sent.
    QVERIFY(!Drop(c().field, &text, Qt::CopyAction));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    QVERIFY(!Drop(c().field, &web, Qt::CopyAction));
}

QTEST_MAIN(CanvasHandlersTest)
#include "tst_canvas_handlers.moc"
