// The caption through the real window: text, dragging, box size, font and colour.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/captions/CaptionHandlers.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/TrackBar.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionStack.h"
#include "caption/colour/ColourPicker.h"
#include "caption/font/FontChooser.h"
#include "tests/app/StartedWindow.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QPushButton>
#include <QtTest>

using namespace mimora;

// A fresh main window is built and shown before each test and destroyed after it, while m_globals
// is one object for the whole run; the tests read its dragState and chosenFont directly to see
// what the handlers recorded.
class CaptionHandlersTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_window = StartMainWindow(m_globals);
        m_window->show();
        // The tests map points to global coordinates and check the mouse grabber, so the window
        // must really be on screen first; if it never is, this QVERIFY fails the test before its
        // body runs.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void textFollowsTheEditBox();
    void dragKeepsTheGrabbedPointUnderThePointer();
    void dragEndsWhenTheGrabIsLost();
    void emptyCaptionStillDrags();
    void slidersSizeTheBox();
    void typedNumbersMoveOnlyTheThumb_data();
    void typedNumbersMoveOnlyTheThumb();
    void fontSizeAndBold();
    void colourChoice();
    void fontChooserCancelChangesNothing();
    void fontChooserAcceptReplacesTheWholeFont();

private:
    const Controls &c() const { return m_window->controls(); }
    CaptionLabel *firstCaption() const { return c().captionViews->view(0); }
    // Moves go to the main window, not the caption, because a drag makes the window the mouse
    // grabber. The button is NoButton, as for any move; buttons is what the pointer holds, and
    // passing Qt::NoButton there plays a move after a release the window never received.
    void moveWindowMouse(QPoint p, Qt::MouseButtons buttons)
    {
        QMouseEvent move(QEvent::MouseMove, p, m_window->mapToGlobal(p), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &move);
    }
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void CaptionHandlersTest::textFollowsTheEditBox()
{
    // Text goes in through the edit box's content rule, so the caption must get it from the
    // handler; an empty string has to clear the caption as well.
    m_window->rules().writeContent(c().captionEdit, QStringLiteral("第一行\n第二行"));
    QCOMPARE(firstCaption()->text(), QStringLiteral("第一行\n第二行"));
    m_window->rules().writeContent(c().captionEdit, QString());
    QCOMPARE(firstCaption()->text(), QString());
}

void CaptionHandlersTest::dragKeepsTheGrabbedPointUnderThePointer()
{
    CaptionLabel *caption = firstCaption();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(160, 20)); // near its lower right
    QVERIFY(m_globals.dragState.dragging);
    QCOMPARE(QWidget::mouseGrabber(), m_window.get());

    moveWindowMouse(QPoint(300, 100), Qt::LeftButton);
    // The grabbed point stays under the pointer: 300 − 160 = 140 and 100 − 20 = 80.
    QCOMPARE(caption->pos(), QPoint(140, 80));
    moveWindowMouse(QPoint(-50, -70), Qt::LeftButton); // past the window's edges
    // No clamping to the window: −50 − 160 = −210 and −70 − 20 = −90, and the size stays 168 by
    // 24.
    QCOMPARE(caption->pos(), QPoint(-210, -90));
    QCOMPARE(caption->size(), QSize(168, 24));

    // A release anywhere in the window ends the drag and gives up the grab; the move after it,
    // with no button, leaves the caption where it was.
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!m_globals.dragState.dragging);
    QVERIFY(!QWidget::mouseGrabber());
    moveWindowMouse(QPoint(200, 200), Qt::NoButton);
    QCOMPARE(caption->pos(), QPoint(-210, -90));
}

void CaptionHandlersTest::dragEndsWhenTheGrabIsLost()
{
    QTest::mousePress(firstCaption(), Qt::LeftButton, {}, QPoint(5, 5));
    moveWindowMouse(QPoint(100, 100), Qt::LeftButton);
    // Grabbed at (5, 5), so the move to (100, 100) puts the caption at (95, 95).
    QCOMPARE(firstCaption()->pos(), QPoint(95, 95));
    // The release went elsewhere: the next move arrives with no button held.
    moveWindowMouse(QPoint(200, 150), Qt::NoButton);
    // A move with no button held ends the drag by itself, and the move after it no longer carries
    // the caption.
    QVERIFY(!m_globals.dragState.dragging);
    moveWindowMouse(QPoint(250, 150), Qt::NoButton);
    QCOMPARE(firstCaption()->pos(), QPoint(95, 95));
}

void CaptionHandlersTest::emptyCaptionStillDrags()
{
    m_window->rules().writeContent(c().captionEdit, QString());
    // (84, 12) is the middle of the 168 by 24 box; with no text the press must still start a drag.
    QTest::mousePress(firstCaption(), Qt::LeftButton, {}, QPoint(84, 12));
    QVERIFY(m_globals.dragState.dragging);
    // The release ends the drag and gives back the grab the press took.
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(10, 10));
}

void CaptionHandlersTest::slidersSizeTheBox()
{
    c().widthSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One single step moves both thumb and box to 193, and the width edit shows the same number.
    QCOMPARE(c().widthSlider->position(), 193);
    QCOMPARE(firstCaption()->width(), 193);
    QCOMPARE(c().widthEdit->content(), QStringLiteral("193"));

    c().heightSlider->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(firstCaption()->height(), 35);
    QCOMPARE(c().heightEdit->content(), QStringLiteral("35"));

    c().widthSlider->setSliderDown(true); // every step of a drag, not only its end
    // With the slider held down, each setSliderPosition counts as a drag step, so the caption must
    // follow 300 and then 320 before the slider is let go.
    c().widthSlider->setSliderPosition(300);
    QCOMPARE(firstCaption()->width(), 300);
    c().widthSlider->setSliderPosition(320);
    QCOMPARE(firstCaption()->width(), 320);
    c().widthSlider->setSliderDown(false);
}

void CaptionHandlersTest::typedNumbersMoveOnlyTheThumb_data()
{
    // Each row gives the text typed into the width edit and where the slider's thumb must end.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("thumb");
    QTest::newRow("250") << "250" << 250;
    // Text that is no number puts the thumb at 1.
    QTest::newRow("abc") << "abc" << 1;
    // 600 lies past the slider's end and stops at 500.
    QTest::newRow("600") << "600" << 500;
    // Full-width digits read as the number 120.
    QTest::newRow("full-width") << "１２０" << 120;
    // 3000000000 does not fit an int; as the row name says it wraps to a negative number, which
    // puts the thumb at 1 like non-numeric text.
    QTest::newRow("wraps negative") << "3000000000" << 1;
}

void CaptionHandlersTest::typedNumbersMoveOnlyTheThumb()
{
    QFETCH(QString, typed);
    QFETCH(int, thumb);
    c().widthEdit->setFocus();
    // Selecting all first makes the typed text replace the 168 already there instead of adding to
    // it.
    c().widthEdit->selectAll();
    // One key press with no key code carries the whole string as its text, so full-width digits
    // arrive without any keyboard layout.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(c().widthEdit, &key);
    QCOMPARE(c().widthEdit->content(), typed);
    QCOMPARE(c().widthSlider->value(), thumb);
    // Typing moves the thumb only: the edit keeps exactly what was typed, even text that is no
    // number, and the caption stays 168 wide.
    QCOMPARE(firstCaption()->width(), 168);
}

void CaptionHandlersTest::fontSizeAndBold()
{
    // Heights are negative pixel sizes, points scaled by dpi / 72, so at 72 dpi size 95 gives −95.
    // The caption starts bold, weight 700.
    const int dpi = firstCaption()->logicalDpiY();
    c().fontSizeSlider->triggerAction(QAbstractSlider::SliderToMinimum); // top: size 95
    QCOMPARE(firstCaption()->logFont().height, -MulDiv(95, dpi, 72));
    QCOMPARE(firstCaption()->logFont().weight, 700);

    c().boldBox->click(); // unchecked: weight 0, not 400
    QCOMPARE(firstCaption()->logFont().weight, 0);
    QCOMPARE(firstCaption()->logFont().height, -MulDiv(95, dpi, 72));
    c().boldBox->click();
    QCOMPARE(firstCaption()->logFont().weight, 700);

    // Size 0 gives height 0, whatever the dpi.
    c().fontSizeSlider->triggerAction(QAbstractSlider::SliderToMaximum); // bottom: size 0
    QCOMPARE(firstCaption()->logFont().height, 0);
}

void CaptionHandlersTest::colourChoice()
{
    c().colourPicker->setColour(0x0000FF);
    // Setting the picker alone does not touch the caption; SetCaptionColour copies its colour
    // over.
    SetCaptionColour(c());
    QCOMPARE(firstCaption()->colour(), 0x0000FFu);
}

void CaptionHandlersTest::fontChooserCancelChangesNothing()
{
    const LogFont before = firstCaption()->logFont();
    // The timer is queued before the click and fires inside the font dialog's own event loop,
    // where it cancels the dialog; the click returns only after that.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    c().fontButton->click();
    QCOMPARE(firstCaption()->logFont().height, before.height);
    QCOMPARE(firstCaption()->logFont().weight, before.weight);
    QCOMPARE(firstCaption()->logFont().faceName, before.faceName);
}

void CaptionHandlersTest::fontChooserAcceptReplacesTheWholeFont()
{
    // The slider first sets size 95, so the checks below show that the dialog's size replaces it.
    c().fontSizeSlider->triggerAction(QAbstractSlider::SliderToMinimum);
    QTimer::singleShot(0, [] {
        // The dialog's font is 20-point italic and not bold.
        if (auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPointSize(20);
            font.setItalic(true);
            dialog->setCurrentFont(font);
            dialog->accept();
        }
    });
    c().fontButton->click();
    QCOMPARE(m_globals.chosenFont->size, 20);
    QVERIFY(m_globals.chosenFont->italic);
    QVERIFY(!m_globals.chosenFont->bold);
    const int dpi = firstCaption()->logicalDpiY();
    QCOMPARE(firstCaption()->logFont().height, -MulDiv(20, dpi, 72)); // the slider's size is gone
    // A font that is not bold sets weight 0 here, the same as unchecking the bold box.
    QCOMPARE(firstCaption()->logFont().weight, 0);
    QVERIFY(firstCaption()->logFont().italic);
}

QTEST_MAIN(CaptionHandlersTest)
#include "tst_caption_handlers.moc"
