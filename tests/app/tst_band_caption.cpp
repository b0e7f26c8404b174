// The caption band through the window's own handlers: the canvas grows by it and shrinks
// with it, one step to add, typing as usual, and a new picture or a zoom keeps it laid out.
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/captions/BandCaptionHandlers.h"
#include "app/handlers/captions/CaptionHandlers.h"
#include "app/handlers/captions/CaptionListHandlers.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/ListBox.h"
#include "canvas/DimensionReadout.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionList.h"
#include "caption/layout/BandCaption.h"
#include "caption/layout/CaptionPlacement.h"
#include "history/FieldHistory.h"
#include "tests/app/StartedWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace mimora;

class BandCaptionTest : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a freshly started window that must be shown and active, because type() and
    // the key-click tests only work once the edit boxes can really take focus.
    void init()
    {
        m_window = StartMainWindow(m_globals);
        QVERIFY(ShowActive(*m_window));
    }
    // The window is destroyed between tests, so band, caption and history state never carry over.
    // m_globals is a member of the test object and is kept across tests.
    void cleanup() { m_window.reset(); }

    void oneStepGrowsTheCanvasAndUndoTakesItAway();
    void theBandFollowsTheTextTypedInOneStep();
    void aNewPictureOrAZoomKeepsTheBand();
    void itsLooksAreThePersonsOnceIn();
    void theClassicLayoutTakesItOut();

private:
    // This is shorthand for the window's controls. It is valid only between init and cleanup,
    // while m_window is set.
    const Controls &c() const { return m_window->controls(); }
    // The canvas is the picture and the band, and the readout says so.
    void verifyCanvas(QSize picture)
    {
        // The canvas is the picture plus the band height, while pictureGeometry keeps the bare
        // picture. For example, a 347×231 picture with a 40-pixel band gives a 347×271 canvas and
        // a readout of 271.
        const PictureBand band = c().canvas->band();
        QCOMPARE(c().canvas->size(), QSize(picture.width(), picture.height() + band.height));
        QCOMPARE(c().heightReadout->text(), HeightReadout(picture.height() + band.height));
        QCOMPARE(c().canvas->pictureGeometry().size(), picture);
        // With no band caption (index −1) or an empty band there is no box to place, so only the
        // sizes are checked.
        const int index = BandCaptionIndex(c().captions->values());
        if (index < 0 || band.height == 0)
            return;
        // BandArea is relative to the canvas, but caption boxes are in the coordinates the canvas
        // itself is placed in. The shift by the canvas's top-left puts both in the same space.
        const QRect bandInScene =
            BandArea(c().canvas->size(), band).translated(c().canvas->geometry().topLeft());
        const QRect box = c().captions->at(index).box;
        QVERIFY(bandInScene.contains(box));
        // The box must be exactly the band's wrap width for this picture width, not merely fit
        // inside the band.
        QCOMPARE(box.width(), BandWrapWidth(picture.width()));
    }
    // Key clicks reach the edit only once it really has focus, so each focus change is waited for
    // rather than assumed. Moving focus away afterwards is what closes the typing step.
    void type(const QString &text)
    {
        c().captionEdit->setFocus();
        QVERIFY(QTest::qWaitFor([this] { return c().captionEdit->hasFocus(); }));
        QTest::keyClicks(c().captionEdit, text);
        c().boldBox->setFocus(); // ends the typing step
        QVERIFY(QTest::qWaitFor([this] { return c().boldBox->hasFocus(); }));
    }

    // This is the shared program state handed to each window made by init. It outlives those
    // windows.
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void BandCaptionTest::oneStepGrowsTheCanvasAndUndoTakesItAway()
{
    const QSize picture = c().canvas->size();
    AddCaption(c()); // a second caption, over the picture
    // Selecting caption 0 makes it the one ApplyBandCaption turns into the band caption, as the
    // checks on at(0) below show.
    c().captions->select(0);
    // Closing the step here keeps the adding of the caption out of the single step counted after
    // the band is applied.
    c().history->closeStep();
    const QList<CaptionValue> before = c().captions->values();
    const int steps = c().history->count();

    ApplyBandCaption(c(), BandEdge::Top);
    c().history->closeStep();
    const PictureBand band = c().canvas->band();
    QCOMPARE(band.edge, BandEdge::Top);
    QVERIFY(band.height > 20);
    verifyCanvas(picture);
    QCOMPARE(c().captions->at(0).band, BandEdge::Top);
    QCOMPARE(c().captions->at(0).text, before.at(0).text);
    // The caption over the picture stays over the same part of it.
    QCOMPARE(c().captions->at(1).box, before.at(1).box.translated(0, band.height));
    // Applying the band is exactly one history step, and the undo text names it.
    QCOMPARE(c().history->count(), steps + 1);
    QCOMPARE(c().history->undoText(), QStringLiteral("白边文字"));

    // Again, with the other caption selected: the same band caption, nothing changes.
    const QList<CaptionValue> applied = c().captions->values();
    c().captions->select(1);
    ApplyBandCaption(c(), BandEdge::Top);
    QCOMPARE(c().captions->values(), applied);
    QCOMPARE(c().canvas->band(), band);

    // Below instead: the same caption moves, the other one goes back up.
    ApplyBandCaption(c(), BandEdge::Bottom);
    QCOMPARE(c().canvas->band().edge, BandEdge::Bottom);
    // With the band at the bottom the picture is back at the canvas top, so the other caption's
    // box equals its original again.
    QCOMPARE(c().captions->at(1).box, before.at(1).box);
    verifyCanvas(picture);

    // The bottom move was made after the band step closed, so two undos are needed. The first
    // takes back the move and the second takes back the band, leaving canvas, captions and readout
    // as before any band.
    c().history->closeStep();
    c().history->undo();
    c().history->undo();
    QCOMPARE(c().canvas->band(), PictureBand{});
    QCOMPARE(c().canvas->size(), picture);
    QCOMPARE(c().captions->values(), before);
    QCOMPARE(c().heightReadout->text(), HeightReadout(picture.height()));
}

void BandCaptionTest::theBandFollowsTheTextTypedInOneStep()
{
    const QSize picture = c().canvas->size();
    // The selected caption gets one short line before it becomes the band caption, so oneLine is
    // the height of a one-line band.
    c().captionEdit->setContent(QStringLiteral("短"));
    SetCaptionText(c());
    ApplyBandCaption(c(), BandEdge::Top);
    c().history->closeStep();
    const int oneLine = c().canvas->band().height;
    const int steps = c().history->count();

    // This text is long enough to wrap at least twice at the band's wrap width, giving three or
    // more lines.
    type(QStringLiteral(" and then many more words, so many more words that they wrap in the "
                        "band at least twice over"));
    // At least three lines now.
    const int margins = 2 * BandMargin(picture.width());
    QVERIFY2(c().canvas->band().height - margins >= 3 * (oneLine - margins),
             qPrintable(QStringLiteral("%1 → %2").arg(oneLine).arg(c().canvas->band().height)));
    verifyCanvas(picture);
    // All the typed keys form one step, so one undo returns the band to its one-line height.
    QCOMPARE(c().history->count(), steps + 1);
    QCOMPARE(c().history->undoText(), QStringLiteral("输入文字"));
    c().history->undo();
    QCOMPARE(c().canvas->band().height, oneLine);
    verifyCanvas(picture);

    // No text, no band; the caption stays in it, to grow it again.
    c().captionEdit->setFocus();
    QVERIFY(QTest::qWaitFor([this] { return c().captionEdit->hasFocus(); }));
    // Select-all and backspace empty the text. The empty band caption adds no height but keeps its
    // band role, so typing one letter grows the band again.
    QTest::keyClick(c().captionEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(c().captionEdit, Qt::Key_Backspace);
    QCOMPARE(c().canvas->size(), picture);
    QTest::keyClicks(c().captionEdit, QStringLiteral("x"));
    QVERIFY(c().canvas->band().height > 0);
    verifyCanvas(picture);

    // The caption deleted: the band goes with it.
    AddCaption(c());
    c().captions->select(0);
    DeleteSelectedCaption(c());
    QCOMPARE(c().canvas->band(), PictureBand{});
    QCOMPARE(c().canvas->size(), picture);
    QCOMPARE(BandCaptionIndex(c().captions->values()), -1);
}

void BandCaptionTest::aNewPictureOrAZoomKeepsTheBand()
{
    c().captionEdit->setContent(QStringLiteral("下面的字"));
    SetCaptionText(c());
    ApplyBandCaption(c(), BandEdge::Bottom);
    // The band height depends on the picture width it wraps in. narrow is recorded at the starting
    // picture and checked again after returning to template 0.
    const int narrow = c().canvas->band().height;

    // Template 11 shows a 347×231 picture. The band caption, its text and its bottom edge must
    // survive the template change.
    m_window->rules().writeSelection(c().templateList, 11);
    ApplyTemplate(c());
    QCOMPARE(c().captions->selectedValue().text, QStringLiteral("下面的字"));
    QCOMPARE(c().canvas->band().edge, BandEdge::Bottom);
    QVERIFY(c().canvas->band().height > 0);
    verifyCanvas(QSize(347, 231));

    // A 1.1 zoom of 347×231 truncates 381.7×254.1 to 381×254, and the band is laid out again for
    // the new width.
    ZoomCanvas(c(), 1.1);
    verifyCanvas(QSize(381, 254));
    RestorePictureSize(c());
    verifyCanvas(QSize(347, 231));

    // Back on template 0 (234×234) the band is as tall as at the start, so its layout follows only
    // the current picture.
    m_window->rules().writeSelection(c().templateList, 0);
    ApplyTemplate(c());
    verifyCanvas(QSize(234, 234));
    QCOMPARE(c().canvas->band().height, narrow);
}

void BandCaptionTest::itsLooksAreThePersonsOnceIn()
{
    ApplyBandCaption(c(), BandEdge::Top);
    // A new band caption starts out bold.
    QVERIFY(c().boldBox->isChecked());
    const int bold = c().canvas->band().height;
    // The bold box acts on the selected caption, still the band caption. Weight 0 with edge Top
    // shows that the font change kept the band role.
    c().boldBox->click();
    QCOMPARE(c().captions->selectedValue().font.weight, 0);
    QCOMPARE(c().captions->selectedValue().band, BandEdge::Top);
    // Unbolding is checked to leave a non-empty band no taller than the bold one.
    QVERIFY(c().canvas->band().height > 0 && c().canvas->band().height <= bold);
}

void BandCaptionTest::theClassicLayoutTakesItOut()
{
    const QRect picture = c().canvas->geometry();
    ApplyBandCaption(c(), BandEdge::Top);
    // The classic layout removes the band and leaves two captions, one in the top box and one in
    // the bottom box of the unchanged picture geometry.
    ApplyClassicLayout(c());
    QCOMPARE(c().canvas->band(), PictureBand{});
    QCOMPARE(c().canvas->geometry(), picture);
    QCOMPARE(c().captions->count(), 2);
    QCOMPARE(c().captions->at(0).box, ClassicTopBox(picture));
    QCOMPARE(c().captions->at(1).box, ClassicBottomBox(picture));
}

QTEST_MAIN(BandCaptionTest)
#include "tst_band_caption.moc"
