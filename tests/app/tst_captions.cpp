// Several captions through the real window: adding, selecting, the controls on the selected
// one, deleting, the classic layout, and the export of them all.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/captions/CaptionHandlers.h"
#include "app/handlers/captions/CaptionListHandlers.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/TrackBar.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "caption/colour/ColourPicker.h"
#include "caption/layout/CaptionPlacement.h"
#include "export/still/CaptureCanvas.h"
#include "export/still/CaptureFormat.h"
#include "tests/WhenOpens.h"
#include "tests/app/StartedWindow.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

using namespace mimora;

namespace {

// The caption's menu for a right click on view, as the user gets it.
void OpenMenu(QWidget *view, std::function<void(QMenu *)> action)
{
    // The callback is registered before the event is sent, since the menu opens while sendEvent is
    // handling it.
    WhenMenuOpens(std::move(action));
    // (5, 5) lies inside the caption, and the menu acts on the caption under the click.
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QCoreApplication::sendEvent(view, &event);
}

} // namespace

// Unlike the other window tests, init makes the window active, since one test checks that the
// caption edit box has keyboard focus, and focus is only held within the active window.
class CaptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_window = StartMainWindow(m_globals);
        QVERIFY(ShowActive(*m_window));
    }
    void cleanup() { m_window.reset(); }

    void addedLikeTheSelectedInTheMiddleOfThePicture();
    void addedInTheMiddleOfWhatIsInView();
    void pointingTheControlsChangesNoCaption();
    void controlsChangeOnlyTheSelected();
    void deleting();
    void exportCarriesEveryCaptionButNotTheFrame();
    void classicLayout();

private:
    const Controls &c() const { return m_window->controls(); }
    CaptionLabel *firstCaption() const { return c().captionViews->view(0); }
    // The caption list holds the values and the selection; views are fetched from captionViews by
    // the same index.
    CaptionList &list() const { return *c().captions; }
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void CaptionsTest::addedLikeTheSelectedInTheMiddleOfThePicture()
{
    // A colour other than the default makes it visible that the new caption copies the selected
    // one.
    c().colourPicker->setColour(0x0000FF);
    SetCaptionColour(c());
    const CaptionValue first = list().at(0);

    AddCaption(c());
    // The new caption comes second and is selected; it is NewCaption of the first, at the canvas
    // centre, with the placeholder text, and the first stays unchanged.
    QCOMPARE(list().count(), 2);
    QCOMPARE(list().selected(), 1);
    const CaptionValue added = list().at(1);
    QCOMPARE(added, NewCaption(first, c().canvas->geometry().center(), QStringLiteral("输入文字")));
    QCOMPARE(list().at(0), first);

    // Its view lies in front of the first, in the same scene, where the list says.
    CaptionLabel *view = c().captionViews->view(1);
    QCOMPARE(view->parentWidget(), firstCaption()->parentWidget());
    const QObjectList siblings = view->parentWidget()->children();
    // Siblings later in the parent's children are drawn over earlier ones, so a higher index means
    // the new view lies in front.
    QVERIFY(siblings.indexOf(view) > siblings.indexOf(firstCaption()));
    QCOMPARE(view->value(), added);
    QVERIFY(view->isVisible());

    // Typing replaces its text at once.
    QVERIFY(c().captionEdit->hasFocus());
    // The placeholder text is selected, so the typed letters replace it in caption 1 only.
    QCOMPARE(c().captionEdit->textCursor().selectedText(), QStringLiteral("输入文字"));
    QTest::keyClicks(c().captionEdit, QStringLiteral("abc"));
    QCOMPARE(list().at(1).text, QStringLiteral("abc"));
    QCOMPARE(list().at(0).text, first.text);
}

void CaptionsTest::addedInTheMiddleOfWhatIsInView()
{
    // A picture larger than the field, scrolled: the caption lands in the middle of the field.
    c().canvas->resize(1200, 900);
    // The canvas is now larger than the field, so scrolling to (400, 300) must leave a non-zero
    // offset.
    c().field->scrollTo(QPoint(400, 300));
    QVERIFY(!c().field->scrollOffset().isNull());
    AddCaption(c());
    CaptionLabel *view = c().captionViews->view(1);
    // The view's centre is mapped to window coordinates and then into the field's, to compare with
    // the field's own middle.
    const QPoint centre =
        c().field->mapFrom(m_window.get(), c().field->toWindow(view, view->rect().center()));
    const QPoint middle = c().field->rect().center();
    // A tolerance of 2 pixels summed over both axes, such as 1 in each.
    QVERIFY2((centre - middle).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void CaptionsTest::pointingTheControlsChangesNoCaption()
{
    AddCaption(c());
    // The values are written straight into the list, past the controls, so the selected caption
    // differs in every field the controls show.
    list().editSelected([](CaptionValue &caption) {
        caption.text = QStringLiteral("第二\n行");
        caption.box = QRect(20, 30, 320, 612); // wider and taller than the sliders reach
        caption.font.height = -40;
        caption.font.weight = 0;
        caption.colour = 0x00FF00;
    });
    const QList<CaptionValue> before = list().values();

    // A press on the first caption selects it; the controls show it.
    QTest::mousePress(firstCaption(), Qt::LeftButton, {}, QPoint(5, 5));
    // The press starts a drag with the window as grabber, so the release goes to the window.
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(list().selected(), 0);
    // Showing a caption in the controls must write nothing back: the values stay as before.
    QCOMPARE(list().values(), before);
    QCOMPARE(c().captionEdit->content(), before[0].text);
    QCOMPARE(c().widthEdit->content(), QStringLiteral("168"));
    QCOMPARE(c().widthSlider->position(), 168);
    QVERIFY(c().boldBox->isChecked());
    QCOMPARE(c().colourPicker->colour(), 0u);

    QTest::mousePress(c().captionViews->view(1), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(list().selected(), 1);
    QCOMPARE(list().values(), before);
    QCOMPARE(c().captionEdit->content(), QStringLiteral("第二\n行"));
    QCOMPARE(c().widthEdit->content(), QStringLiteral("320"));
    QCOMPARE(c().heightEdit->content(), QStringLiteral("612"));
    // The height edit shows 612, but the thumb stops at the slider's end, 500.
    QCOMPARE(c().heightSlider->value(), 500);
    QVERIFY(!c().boldBox->isChecked());
    QCOMPARE(c().colourPicker->colour(), 0x00FF00u);
    // The slider stands for 100 minus the point size: at 96 dpi, 40 pixels is 40 × 72 / 96 = 30
    // points, position 70.
    const int points = MulDiv(40, 72, firstCaption()->logicalDpiY());
    QCOMPARE(c().fontSizeSlider->position(), 100 - points);
}

void CaptionsTest::controlsChangeOnlyTheSelected()
{
    AddCaption(c());
    const CaptionValue first = list().at(0);
    // One step widens the selected caption from 168 to 169, the box click turns bold off to weight
    // 0, and the colour goes to red, all on caption 1 only.
    c().widthSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    c().boldBox->click();
    c().colourPicker->setColour(0xFF0000);
    SetCaptionColour(c());
    QCOMPARE(list().at(1).box.width(), 169);
    QCOMPARE(list().at(1).font.weight, 0);
    QCOMPARE(list().at(1).colour, 0xFF0000u);
    QCOMPARE(c().captionViews->view(1)->width(), 169);
    QCOMPARE(list().at(0), first);

    // The drag moves the caption it started on.
    QTest::mousePress(firstCaption(), Qt::LeftButton, {}, QPoint(10, 10));
    // A move with the left button held: button is NoButton, buttons is LeftButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), m_window->mapToGlobal(QPointF(100, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &move);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    // Grabbed at (10, 10), moved to (100, 100): the first caption lands at (90, 90), in its view
    // and in the list alike, and the selected caption keeps its width.
    QCOMPARE(firstCaption()->pos(), QPoint(90, 90));
    QCOMPARE(list().at(0).box.topLeft(), QPoint(90, 90));
    QCOMPARE(list().at(1).box.width(), 169);
}

void CaptionsTest::deleting()
{
    // It starts true, so the check below passes only if the callback ran and found the entry
    // disabled.
    bool offered = true;
    OpenMenu(firstCaption(), [&](QMenu *menu) {
        offered = MenuEntry(menu, QStringLiteral("删除文字"))->isEnabled();
        menu->close();
    });
    QVERIFY(!offered); // the only caption stays

    AddCaption(c());
    AddCaption(c());
    // Held in a QPointer because deleting the caption may destroy its view; the check accepts a
    // destroyed view or a hidden one.
    QPointer<CaptionLabel> third = c().captionViews->view(2);
    // Ctrl+Delete (its keys are driven through the display server, in tests/e2e).
    DeleteSelectedCaption(c());
    QCOMPARE(list().count(), 2);
    QVERIFY(!third || !third->isVisible());

    // The menu deletes the caption it was opened on, here the first one.
    OpenMenu(firstCaption(), [&](QMenu *menu) {
        offered = MenuEntry(menu, QStringLiteral("删除文字"))->isEnabled();
        MenuEntry(menu, QStringLiteral("删除文字"))->trigger();
        menu->close();
    });
    // After the first caption goes, the remaining one, the second added with the placeholder text,
    // moves to index 0 and fills the view and the edit box.
    QVERIFY(offered);
    QCOMPARE(list().count(), 1);
    QCOMPARE(list().at(0).text, QStringLiteral("输入文字"));
    QCOMPARE(c().captionViews->view(0)->value(), list().at(0));
    QCOMPARE(c().captionEdit->content(), QStringLiteral("输入文字"));
}

void CaptionsTest::exportCarriesEveryCaptionButNotTheFrame()
{
    CanvasView *canvas = c().canvas;
    // Every capture is of the whole canvas at its own size, with only the caption widgets passed
    // in.
    const auto capture = [&](const QList<QWidget *> &captions) {
        return DecodeCapture(CaptureCanvas(canvas, captions, canvas->width(), canvas->height()));
    };
    const QImage one = capture(c().captionViews->widgets());
    AddCaption(c());
    list().editSelected([](CaptionValue &caption) {
        caption.box.moveTo(40, 60);
        caption.text = QStringLiteral("第二条 Wg");
    });
    // Lets the moved view and its new text take effect before the next capture.
    QCoreApplication::processEvents();
    const QImage two = capture(c().captionViews->widgets());
    // Capturing the first caption alone gives the first picture again, so a capture draws only the
    // widgets it is given.
    QCOMPARE(capture({firstCaption()}), one);
    QVERIFY(two != one);

    // On screen the selected caption is framed; the export is the screen without the frame.
    const QRect shown(c().field->toWindow(canvas, QPoint()), canvas->size());
    const auto screen = [&] {
        return m_window->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The screen differs from the export while the selection frame shows.
    QVERIFY(screen() != two);
    auto *frame = firstCaption()->parentWidget()->findChild<QWidget *>("captionSelectionFrame");
    QVERIFY(frame && frame->isVisible());
    // The frame is the selected caption's box grown by one pixel on each side: a box at (40, 60)
    // gives a frame at (39, 59), two pixels wider and taller.
    QCOMPARE(frame->geometry(), list().at(1).box.adjusted(-1, -1, 1, 1));
    frame->hide();
    // With the frame hidden, screen and export match pixel for pixel.
    QCOMPARE(screen(), two);
}

void CaptionsTest::classicLayout()
{
    const QRect picture = c().canvas->geometry();
    ApplyClassicLayout(c());
    QCOMPARE(list().count(), 2);
    // The layout leaves two captions with the first selected: the top one in ClassicLook within
    // the top box, the bottom one in the bottom box with its own text, all caps and auto size; the
    // controls show the top box's width and white.
    QCOMPARE(list().selected(), 0);
    QCOMPARE(list().at(0), ClassicLook(list().at(0), ClassicTopBox(picture)));
    QCOMPARE(list().at(1).box, ClassicBottomBox(picture));
    QCOMPARE(list().at(1).text, QStringLiteral("底部文字"));
    QVERIFY(list().at(1).allCaps && list().at(1).autoSize);
    QCOMPARE(c().widthEdit->content(), QString::number(ClassicTopBox(picture).width()));
    QCOMPARE(c().colourPicker->colour(), 0xFFFFFFu);

    // Again: the same two captions, laid out anew.
    list().select(0);
    // Applied again after selecting the first, it lays out the same two captions rather than
    // adding more.
    ApplyClassicLayout(c());
    QCOMPARE(list().count(), 2);

    // White text framed in black, top and bottom, in the copy.
    QCoreApplication::processEvents();
    CanvasView *canvas = c().canvas;
    const QImage copy = DecodeCapture(
        CaptureCanvas(canvas, c().captionViews->widgets(), canvas->width(), canvas->height()));
    // Counts the copy's pixels in the box that pass test; both bounds are inclusive, as QRect's
    // right and bottom are the last pixels inside.
    const auto count = [&](const QRect &box, auto test) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += test(copy.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // Thresholds of 240 and 20 rather than exact values also count pixels close to white or black.
    const auto white = [](QColor p) { return p.red() > 240 && p.green() > 240 && p.blue() > 240; };
    const auto black = [](QColor p) { return p.red() < 20 && p.green() < 20 && p.blue() < 20; };
    for (const QRect &box : {ClassicTopBox(picture), ClassicBottomBox(picture)}) {
        // The boxes are in the canvas parent's coordinates while the copy starts at the canvas
        // corner: with the canvas at (10, 20), a box at (30, 40) is at (20, 20) in the copy.
        const QRect inCopy = box.translated(-picture.topLeft());
        QVERIFY(count(inCopy, white) > 100);
        // More than 100 of each: white text and black outline are both in each box.
        QVERIFY(count(inCopy, black) > 100);
    }
}

QTEST_MAIN(CaptionsTest)
#include "tst_captions.moc"
