// The snapshot painted without widgets, on the GUI thread and on a worker thread, against the
// capture rendered from the widgets themselves: pixel for pixel the same.
#include "canvas/templates/TemplateCatalogue.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionLabel.h"
#include "caption/font/LogFont.h"
#include "export/still/PictureSnapshot.h"
#include "export/still/SnapshotStripSource.h"
#include "export/still/WidgetStripSource.h"
#include "tests/decode/DotAnimation.h"

#include <QPainter>
#include <QThread>
#include <QtTest>

using namespace mimora;

namespace {

// The caption's look for one row: Scene copies height into the designed LogFont and outline and
// shadow into CaptionEffects.
struct CaptionSetup
{
    QString text;
    std::int32_t height = -24; // LogFont: pixels; 0 is the default size, in points
    bool outline = false;
    bool shadow = false;
};

// The canvas and the caption as the window has them, optionally with a group box between the
// canvas and the window, as the scrolling picture field will put it.
struct Scene
{
    QWidget window;
    CanvasView *canvas = nullptr;
    CaptionLabel *caption = nullptr;

    // Builds the widgets without ever showing the window. The caption box is given relative to the
    // canvas, so it is moved by the canvas's origin in window coordinates, which includes the
    // group's offset when there is one.
    Scene(const QByteArray &picture, bool stretched, QSize canvasSize, QRect captionBox,
          const CaptionSetup &look, bool canvasInGroup)
    {
        window.resize(640, 480);
        QWidget *canvasParent = &window;
        if (canvasInGroup) {
            canvasParent = new QWidget(&window);
            // The group sits at (7, 11), so the canvas placed at (5, 16) inside it has its origin
            // at (12, 27) in the window.
            canvasParent->setGeometry(7, 11, 400, 420);
        }
        canvas = new CanvasView(canvasParent);
        canvas->setStretched(stretched);
        canvas->setPicture(picture);
        canvas->setGeometry(QRect(QPoint(5, 16), canvasSize));
        caption = new CaptionLabel(&window);
        LogFont font = CaptionDesignedLogFont();
        font.height = look.height;
        caption->setLogFont(font);
        caption->setColour(0x002050d0);
        caption->setText(look.text);
        CaptionEffects effects;
        effects.outline = look.outline;
        effects.shadow = look.shadow;
        caption->setEffects(effects);
        // With the group, a caption box at (20, 60) lands at (32, 87) in the window; without it,
        // at (25, 76).
        caption->setGeometry(captionBox.translated(canvas->mapTo(&window, QPoint(0, 0))));
        // Puts the caption on top of its siblings so it paints over the canvas wherever they
        // overlap.
        caption->raise();
    }
};

// Stitches the source's strips top to bottom; the last strip takes whatever rows remain, so 234
// rows in strips of 7 is 33 full strips and one of 3 rows. A strip of the wrong format or width
// yields a null image, which no expected image equals.
QImage Assemble(StripSource &source, int stripRows)
{
    const QSize size = source.size();
    QImage image(size, QImage::Format_RGB32);
    // Magenta shows through any row no strip covered, so a skipped or short strip makes the
    // comparison fail.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    for (int top = 0; top < size.height(); top += stripRows) {
        const QImage strip = source.renderStrip(top, std::min(stripRows, size.height() - top));
        if (strip.format() != QImage::Format_RGB32 || strip.width() != size.width())
            return {};
        painter.drawImage(0, top, strip);
    }
    return image;
}

// The SnapshotStripSource is built and used inside the lambda, so all of its rendering happens on
// the worker thread. wait() joins the thread before image is read, and it also keeps snapshot and
// image, captured by reference, alive for the whole run.
QImage AssembleOnAWorker(const PictureSnapshot &snapshot, int stripRows)
{
    QImage image;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        SnapshotStripSource source(snapshot);
        image = Assemble(source, stripRows);
    }));
    worker->start();
    worker->wait();
    return image;
}

} // namespace

class SnapshotTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test function, so every row renders with the same faces.
    void initTestCase() { InstallFaceSubstitutions(); }
    void paintsWhatTheWidgetsShow_data();
    void paintsWhatTheWidgetsShow();
    void laterEditsDoNotReachIt();
};

// Every row with 1000 strip rows has a canvas shorter than that, so it renders in a single strip;
// the 4096-row canvas renders in four strips of 1024.
void SnapshotTest::paintsWhatTheWidgetsShow_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("stretched");
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<QRect>("captionBox"); // relative to the canvas
    QTest::addColumn<bool>("effects");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("framesOn"); // animation frames shown after the first
    QTest::addColumn<bool>("canvasInGroup");
    QTest::addColumn<int>("stripRows");

    const QByteArray t0 = TemplatePicture(0);
    const QByteArray t11 = TemplatePicture(11);
    const QByteArray dots = DotAnimation(160, 120, 6, 10);
    QTest::newRow("template at its size") << t0 << true << QSize(234, 234) << QRect(20, 60, 192, 40)
                                          << false << -24 << 0 << false << 1000;
    QTest::newRow("stretched template, strips of 7 rows")
        << t11 << true << QSize(517, 301) << QRect(40, 100, 300, 90) << false << -30 << 0 << false
        << 7;
    QTest::newRow("effects on") << t11 << true << QSize(379, 384) << QRect(10, 150, 350, 120)
                                << true << -40 << 0 << false << 50;
    QTest::newRow("caption half out left and top")
        << t0 << true << QSize(300, 280) << QRect(-90, -20, 240, 80) << true << -28 << 0 << false
        << 13;
    QTest::newRow("caption half out right and bottom")
        << t0 << true << QSize(300, 280) << QRect(180, 230, 240, 90) << false << -28 << 0 << false
        << 1000;
    QTest::newRow("caption entirely outside")
        << t0 << true << QSize(200, 200) << QRect(210, 0, 100, 40) << false << -20 << 0 << false
        << 1000;
    QTest::newRow("font of the default size, in points")
        << t0 << true << QSize(234, 234) << QRect(10, 10, 200, 100) << false << 0 << 0 << false
        << 1000;
    QTest::newRow("natural size on a larger canvas")
        << t0 << false << QSize(400, 300) << QRect(150, 200, 240, 60) << false << -24 << 0 << false
        << 64;
    QTest::newRow("animated, third frame")
        << dots << true << QSize(320, 240) << QRect(0, 0, 320, 60) << true << -24 << 2 << false
        << 1000;
    QTest::newRow("canvas inside a group")
        << t11 << true << QSize(379, 384) << QRect(30, 100, 192, 40) << false << -16 << 0 << true
        << 9;
    // Past the size whose scaled copy the canvas keeps: sampled at paint time instead.
    QTest::newRow("stretched past the scaled copy")
        << t11 << true << QSize(4097, 4096) << QRect(1000, 2000, 900, 200) << true << -120 << 0
        << false << 1024;
}

void SnapshotTest::paintsWhatTheWidgetsShow()
{
    QFETCH(QByteArray, picture);
    QFETCH(bool, stretched);
    QFETCH(QSize, canvasSize);
    QFETCH(QRect, captionBox);
    QFETCH(bool, effects);
    QFETCH(int, fontHeight);
    QFETCH(int, framesOn);
    QFETCH(bool, canvasInGroup);
    QFETCH(int, stripRows);
    // One look serves both effects, outline and shadow together. The text has two lines and mixes
    // CJK with Latin letters that have descenders.
    const CaptionSetup look{QStringLiteral("配字 Mimora 截图\n第二行 Wg"), fontHeight, effects,
                            effects};
    Scene scene(picture, stretched, canvasSize, captionBox, look, canvasInGroup);
    for (int i = 0; i < framesOn; ++i)
        scene.canvas->showNextFrame();
    // Confirms the canvas really advanced, so the row with two frames on compares frame index 2.
    QCOMPARE(scene.canvas->currentFrame(), framesOn);

    // The reference image comes from the live widgets, painted strip by strip with the same strip
    // height as the snapshot.
    WidgetStripSource widgets(scene.canvas, {scene.caption});
    const QImage expected = Assemble(widgets, stripRows);
    QVERIFY(!expected.isNull());

    const PictureSnapshot snapshot = TakeSnapshot(*scene.canvas, scene.caption);
    QCOMPARE(snapshot.captions.size(), 1);
    // The snapshot keeps the caption's position relative to the canvas, not the window, so a group
    // around the canvas changes nothing here.
    QCOMPARE(snapshot.captions[0].at, captionBox.topLeft());
    SnapshotStripSource source(snapshot);
    QCOMPARE(source.size(), canvasSize);
    QCOMPARE(Assemble(source, stripRows), expected);
    // Fonts and pictures render the same on a thread without the widgets.
    QCOMPARE(AssembleOnAWorker(snapshot, stripRows), expected);
}

// Takes a snapshot, then changes the caption's text, effects and position and the canvas's frame,
// stretching and size. The snapshot must still render the image taken before the edits.
void SnapshotTest::laterEditsDoNotReachIt()
{
    const CaptionSetup look{QStringLiteral("之前"), -30, true, false};
    Scene scene(DotAnimation(160, 120, 4, 10), true, QSize(320, 240), QRect(20, 40, 200, 80), look,
                false);
    WidgetStripSource widgets(scene.canvas, {scene.caption});
    const QImage before = Assemble(widgets, 1000);
    const PictureSnapshot snapshot = TakeSnapshot(*scene.canvas, scene.caption);

    scene.caption->setText(QStringLiteral("之后"));
    scene.caption->setEffects({});
    scene.caption->move(scene.caption->pos() + QPoint(30, 30));
    scene.canvas->showNextFrame();
    scene.canvas->setStretched(false);
    scene.canvas->resize(200, 100);
    // Proves the edits change what the widgets show; without this, the equality below would not
    // show that the snapshot is independent of later changes.
    QVERIFY(Assemble(widgets, 1000) != before);

    SnapshotStripSource source(snapshot);
    QCOMPARE(Assemble(source, 1000), before);
    // Hides the caption and swaps the picture before the worker render, so that render can only
    // match if it draws from the snapshot alone.
    scene.caption->hide();
    scene.canvas->setPicture(TemplatePicture(3));
    QCOMPARE(AssembleOnAWorker(snapshot, 1000), before);
}

QTEST_MAIN(SnapshotTest)
#include "tst_export_snapshot.moc"
