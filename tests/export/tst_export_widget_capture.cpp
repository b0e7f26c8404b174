/*
 * Checks that WidgetStripSource and CaptureCanvas reproduce exactly what the shown window displays
 * inside the canvas rectangle when only the canvas and the given captions are visible. Scene
 * builds a window with a patterned canvas, a QLabel caption and a button over part of the canvas.
 * shown() hides the button and grabs the canvas area as the reference image. Assemble stitches
 * strips into one image. The cases vary the caption's position, the strip height and the canvas's
 * parent, shrink or hide the window, check the byte size and failures of CaptureCanvas, count the
 * rows painted, and check caption stacking order.
 */
#include "export/still/CaptureCanvas.h"
#include "export/still/CaptureFormat.h"
#include "export/still/WidgetStripSource.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace mimora;

namespace {

// Like the real canvas: paints a picture over its left part, only where it is exposed,
// and leaves the rest to its background.
class PatternCanvas : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints only the part of the left three quarters that the event exposes, in 4×1 runs coloured
    // from x and y. At width 251 that is columns 0 to 187, because 251 * 3 / 4 truncates to 188.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QRect picture = QRect(0, 0, width() * 3 / 4, height()) & event->rect();
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); x += 4)
                painter.fillRect(x, y, 4, 1,
                                 QColor((x * 5) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff));
        // Adds only the exposed picture rows, so the counter shows how many rows were requested,
        // not the canvas height.
        m_paintedRows += picture.height();
    }

public:
    long long m_paintedRows = 0;
};

// The main window's part that matters: a canvas, the caption over it, a button above.
struct Scene
{
    QWidget window;
    QWidget *group = nullptr;
    PatternCanvas *canvas = nullptr;
    QLabel *caption = nullptr;
    QPushButton *button = nullptr;

    // Window 400×300, canvas 251×157 at (20, 30), or at (25, 38) in the window when it is inside
    // the group at (5, 8). The window is shown and exposed because shown() grabs it. A failing
    // QVERIFY here only leaves the constructor early; the failure is still recorded.
    explicit Scene(bool canvasInGroup)
    {
        window.resize(400, 300);
        QWidget *canvasParent = &window;
        if (canvasInGroup) {
            group = new QWidget(&window);
            group->setGeometry(5, 8, 360, 280);
            canvasParent = group;
        }
        canvas = new PatternCanvas(canvasParent);
        canvas->setGeometry(20, 30, 251, 157);
        caption = new QLabel(QStringLiteral("Mimora 配字 Wg"), &window);
        QFont font = caption->font();
        font.setPixelSize(30);
        font.setBold(true);
        caption->setFont(font);
        caption->setStyleSheet(QStringLiteral("color: #d02010"));
        caption->resize(220, 60);
        button = new QPushButton(QStringLiteral("其他"), &window);
        // The button covers canvas coordinates (200, 100) to (280, 130), past the right edge at
        // 251, and is raised above everything, so it must be left out of any capture.
        button->setGeometry(QRect(canvas->mapTo(&window, QPoint(200, 100)), QSize(80, 30)));
        button->raise();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QRect canvasInWindow() const { return QRect(canvas->mapTo(&window, QPoint()), canvas->size()); }

    // What the screen shows inside the canvas rectangle with nothing but canvas and caption.
    QImage shown()
    {
        // The button is shown again after the grab, so later captures still have to ignore it.
        button->hide();
        const QImage image =
            window.grab(canvasInWindow()).toImage().convertToFormat(QImage::Format_RGB32);
        button->show();
        return image;
    }
};

// Strips of 13 rows over 157 rows give 12 full strips and a last strip of 1 row.
QImage Assemble(StripSource &source, int stripRows)
{
    const QSize size = source.size();
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int top = 0; top < size.height(); top += stripRows) {
        const QImage strip = source.renderStrip(top, std::min(stripRows, size.height() - top));
        if (strip.format() != QImage::Format_RGB32 || strip.width() != size.width())
            return {};
        painter.drawImage(0, top, strip);
    }
    return image;
}

} // namespace

class TestWidgetCapture : public QObject
{
    Q_OBJECT
private slots:
    void equalsScreenInsideCanvas_data();
    void equalsScreenInsideCanvas();
    void wholeWhenWindowSmallerOrHidden();
    void captureCanvas();
    void stripCostsWhatItHolds();
    void captionsStackInTheOrderGiven();
};

void TestWidgetCapture::equalsScreenInsideCanvas_data()
{
    QTest::addColumn<QPoint>("captionAt"); // relative to the canvas
    QTest::addColumn<int>("stripRows");
    QTest::addColumn<bool>("canvasInGroup");
    QTest::newRow("inside, one strip") << QPoint(10, 40) << 1000 << false;
    QTest::newRow("inside, strips of 7 rows") << QPoint(10, 40) << 7 << false;
    QTest::newRow("inside, strips of 1 row") << QPoint(10, 40) << 1 << false;
    // A 220×60 caption at (-110, -25) covers x -110 to 109 and y -25 to 34, so only its lower
    // right part overlaps the canvas.
    QTest::newRow("half out left and top") << QPoint(-110, -25) << 13 << false;
    QTest::newRow("half out right and bottom") << QPoint(150, 120) << 1000 << false;
    // At x -230 the caption ends at x -11, so hiding it leaves the grab unchanged.
    QTest::newRow("entirely outside") << QPoint(-230, 0) << 1000 << false;
    QTest::newRow("canvas inside a group") << QPoint(30, 100) << 9 << true;
}

void TestWidgetCapture::equalsScreenInsideCanvas()
{
    QFETCH(QPoint, captionAt);
    QFETCH(int, stripRows);
    QFETCH(bool, canvasInGroup);
    Scene scene(canvasInGroup);
    scene.caption->move(scene.canvasInWindow().topLeft() + captionAt);
    const QImage expected = scene.shown();

    WidgetStripSource source(scene.canvas, {scene.caption});
    QCOMPARE(source.size(), scene.canvas->size());
    QCOMPARE(Assemble(source, stripRows), expected);

    // The caption shows where it lies over the canvas, and nowhere else.
    scene.caption->hide();
    // Hiding the caption must change the grab exactly when its rectangle meets the canvas.
    const bool captionShows = expected != scene.shown();
    QCOMPARE(
        captionShows,
        QRect(captionAt, scene.caption->size()).intersects(QRect(QPoint(), scene.canvas->size())));
}

void TestWidgetCapture::wholeWhenWindowSmallerOrHidden()
{
    Scene scene(false);
    scene.canvas->resize(700, 500);
    // The canvas ends at (719, 529), so the window becomes 729×539 and the reference grab holds
    // the whole canvas.
    scene.window.resize(scene.canvasInWindow().bottomRight().x() + 10,
                        scene.canvasInWindow().bottomRight().y() + 10);
    // At (400, 420) in the canvas, the caption lies well outside the 300×200 window used below.
    scene.caption->move(scene.canvasInWindow().topLeft() + QPoint(400, 420));
    const QImage expected = scene.shown();

    // The canvas now sticks out of a window that is too small, then not even shown.
    scene.window.resize(300, 200);
    // The source must paint the canvas and caption outside the window's bounds, and later with the
    // window hidden, and still match the full reference.
    WidgetStripSource cut(scene.canvas, {scene.caption});
    QCOMPARE(Assemble(cut, 64), expected);
    scene.window.hide();
    WidgetStripSource hidden(scene.canvas, {scene.caption});
    QCOMPARE(Assemble(hidden, 64), expected);
}

void TestWidgetCapture::captureCanvas()
{
    Scene scene(false);
    scene.caption->move(scene.canvasInWindow().topLeft() + QPoint(60, -20));
    const QImage expected = scene.shown();
    const QSize size = scene.canvas->size();

    const QByteArray capture =
        CaptureCanvas(scene.canvas, {scene.caption}, size.width(), size.height());
    // A 54-byte header plus 24-bit rows each padded to a multiple of 4 bytes: width 251 gives 756
    // bytes a row, and 157 rows give 118 746 bytes.
    QCOMPARE(capture.size(), 54 + ((24 * size.width() + 31) / 32) * 4 * size.height());
    QCOMPARE(DecodeCapture(capture), expected);

    // A size read before a zoom no longer describes the canvas.
    QVERIFY(
        CaptureCanvas(scene.canvas, {scene.caption}, size.width() + 1, size.height()).isEmpty());
    QVERIFY(CaptureCanvas(nullptr, {scene.caption}, size.width(), size.height()).isEmpty());
    scene.canvas->resize(0, size.height());
    QVERIFY(CaptureCanvas(scene.canvas, {scene.caption}, 0, size.height()).isEmpty());
}

void TestWidgetCapture::stripCostsWhatItHolds()
{
    // A tall canvas is asked only for the rows of each strip, not repainted whole per strip.
    Scene scene(false);
    // 4000 rows in strips of 100 make 40 strips; repainting the whole canvas for each strip would
    // count 160 000 rows, not 4000.
    scene.canvas->resize(200, 4000);
    WidgetStripSource source(scene.canvas, {scene.caption});
    // Reset after the source is built, so any painting during construction is not counted.
    scene.canvas->m_paintedRows = 0;
    QVERIFY(!Assemble(source, 100).isNull());
    QCOMPARE(scene.canvas->m_paintedRows, 4000);
}

void TestWidgetCapture::captionsStackInTheOrderGiven()
{
    // A second, opaque caption in front of part of the first one's text.
    Scene scene(false);
    scene.caption->move(scene.canvasInWindow().topLeft() + QPoint(10, 40));
    auto *front = new QLabel(&scene.window);
    QPalette blue = front->palette();
    blue.setColor(QPalette::Window, QColor(20, 40, 220));
    front->setPalette(blue);
    // The label fills itself with the blue of its palette, which makes it opaque over the
    // caption's text.
    front->setAutoFillBackground(true);
    front->setGeometry(QRect(scene.canvasInWindow().topLeft() + QPoint(60, 50), QSize(100, 40)));
    front->show();
    front->raise();
    const QImage expected = scene.shown();

    // The list order is the painting order: caption first, then front, matching the screen.
    // Reversing the order or leaving out both captions must give a different image.
    WidgetStripSource source(scene.canvas, {scene.caption, front});
    QCOMPARE(Assemble(source, 16), expected);
    WidgetStripSource reversed(scene.canvas, {front, scene.caption});
    QVERIFY(Assemble(reversed, 16) != expected);
    WidgetStripSource none(scene.canvas, {});
    QVERIFY(Assemble(none, 16) != expected);
}

QTEST_MAIN(TestWidgetCapture)
#include "tst_export_widget_capture.moc"
