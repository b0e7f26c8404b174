// The history on plain values: which changes make a step, what undo and redo return to, and
// the bounds on what it keeps.
#include "history/FieldHistory.h"
#include "history/StepName.h"

#include <QtTest>

using namespace mimora;

namespace {

FieldState Start()
{
    FieldState state;
    state.canvas = {QByteArray(64, 'a'), QSize(8, 8), QRect(5, 16, 8, 8)};
    CaptionValue caption;
    caption.text = QStringLiteral("start");
    caption.box = QRect(0, 0, 100, 40);
    state.captions = {caption, caption};
    return state;
}

// A field that is nothing but a value, changed the way the window changes its own.
struct Field
{
    explicit Field(qint64 budget = FieldHistory::kPictureBudget)
        : history([this] { return state; }, [this](const FieldState &s) { state = s; }, nullptr,
                  budget)
    {
        history.reset();
    }
    template <typename Change> void change(Change change)
    {
        change(state);
        history.noteChange();
    }
    // Control back at the event loop, where an event's step closes.
    static void endOfEvent() { QCoreApplication::processEvents(); }

    FieldState state = Start();
    FieldHistory history;
};

QByteArray Picture(int bytes, char fill)
{
    return QByteArray(bytes, fill);
}

} // namespace

class FieldHistoryTest : public QObject
{
    Q_OBJECT
private slots:
    void eachEventIsOneStep();
    void selectingIsNoStepButComesBack();
    void gestureIsOneStepUntilSomethingElseChanges();
    void undoEndsTheStepUnderWay();
    void redoIsGoneAfterANewStep();
    void keepsAtMostTheStepLimit();
    void keepsPicturesWithinTheBudget();
    void equalPicturesAreHeldOnce();
    void anEarlierStateGoesUnderEveryStep();
};

void FieldHistoryTest::eachEventIsOneStep()
{
    Field f;
    const FieldState start = f.state;
    f.change([](FieldState &s) { s.captions[0].box.moveTo(3, 4); });
    f.change([](FieldState &s) { s.captions[1].box.moveTo(3, 80); });
    Field::endOfEvent();
    const FieldState laidOut = f.state;
    f.change([](FieldState &s) { s.captions[0].font.weight = 700; });
    Field::endOfEvent();
    QCOMPARE(f.history.count(), 2);
    QCOMPARE(f.history.undoText(), QStringLiteral("粗体"));

    f.history.undo();
    QCOMPARE(f.state.captions, laidOut.captions);
    QCOMPARE(f.history.undoText(), QStringLiteral("经典上下文字"));
    f.history.undo();
    QCOMPARE(f.state.captions, start.captions);
    QVERIFY(!f.history.canUndo());
    f.history.redo();
    f.history.redo();
    QCOMPARE(f.state.captions[0].font.weight, 700);
    QVERIFY(!f.history.canRedo());
}

void FieldHistoryTest::selectingIsNoStepButComesBack()
{
    Field f;
    f.change([](FieldState &s) { s.selectedCaption = 1; });
    Field::endOfEvent();
    QCOMPARE(f.history.count(), 0);
    f.change([](FieldState &s) { s.captions[1].colour = 0xFF; });
    Field::endOfEvent();
    f.change([](FieldState &s) { s.selectedCaption = 0; });
    Field::endOfEvent();
    f.history.undo();
    // Back to before the colour: the second caption selected, as it was then.
    QCOMPARE(f.state.selectedCaption, 1);
    QCOMPARE(f.state.captions[1].colour, 0u);
}

void FieldHistoryTest::gestureIsOneStepUntilSomethingElseChanges()
{
    Field f;
    const FieldState start = f.state;
    const int drag = 0;
    f.history.hold(&drag, unsigned(ChangeAspect::Place));
    for (int x = 1; x <= 5; ++x) {
        f.change([x](FieldState &s) { s.captions[0].box.moveTo(x, x); });
        Field::endOfEvent();
    }
    QCOMPARE(f.history.count(), 0);
    // A picture arriving mid-drag is a step of its own; the drag so far is one.
    f.change([](FieldState &s) { s.canvas.picture = Picture(64, 'b'); });
    Field::endOfEvent();
    f.change([](FieldState &s) { s.captions[0].box.moveTo(9, 9); });
    Field::endOfEvent();
    f.history.release(nullptr); // not the holder: nothing ends
    QCOMPARE(f.history.count(), 2);
    f.history.release(&drag);
    QCOMPARE(f.history.count(), 3);
    QCOMPARE(f.history.undoText(), QStringLiteral("拖动文字"));

    f.history.undo();
    QCOMPARE(f.state.captions[0].box.topLeft(), QPoint(5, 5));
    f.history.undo();
    QCOMPARE(f.state.canvas.picture, start.canvas.picture);
    QCOMPARE(f.state.captions[0].box.topLeft(), QPoint(5, 5));
    f.history.undo();
    QCOMPARE(f.state.captions, start.captions);
}

void FieldHistoryTest::undoEndsTheStepUnderWay()
{
    Field f;
    const int box = 0;
    f.history.hold(&box, unsigned(ChangeAspect::Text));
    f.change([](FieldState &s) { s.captions[0].text = QStringLiteral("s"); });
    f.change([](FieldState &s) { s.captions[0].text = QStringLiteral("st"); });
    QVERIFY(!f.history.canUndo());
    f.history.undo();
    QCOMPARE(f.state.captions[0].text, QStringLiteral("start"));
    // Typing on in the same box is a new step.
    f.change([](FieldState &s) { s.captions[0].text = QStringLiteral("x"); });
    f.history.release(&box);
    QCOMPARE(f.history.undoText(), QStringLiteral("输入文字"));
    QVERIFY(!f.history.canRedo());
}

void FieldHistoryTest::redoIsGoneAfterANewStep()
{
    Field f;
    f.change([](FieldState &s) { s.captions[0].allCaps = true; });
    Field::endOfEvent();
    f.history.undo();
    QVERIFY(f.history.canRedo());
    f.change([](FieldState &s) { s.captions[0].autoSize = true; });
    Field::endOfEvent();
    QVERIFY(!f.history.canRedo());
    QCOMPARE(f.history.undoText(), QStringLiteral("自动字号"));
}

void FieldHistoryTest::keepsAtMostTheStepLimit()
{
    Field f;
    for (int i = 1; i <= FieldHistory::kStepLimit + 50; ++i) {
        f.change([i](FieldState &s) { s.captions[0].box.moveTo(i, 0); });
        Field::endOfEvent();
    }
    QCOMPARE(f.history.count(), FieldHistory::kStepLimit);
    while (f.history.canUndo())
        f.history.undo();
    QCOMPARE(f.state.captions[0].box.left(), 50);
}

void FieldHistoryTest::keepsPicturesWithinTheBudget()
{
    const int size = 1000;
    Field f(3 * size);
    for (char fill = 'b'; fill <= 'h'; ++fill) {
        f.change([fill](FieldState &s) { s.canvas.picture = Picture(size, fill); });
        Field::endOfEvent();
    }
    QVERIFY(f.history.pictureBytes() <= 3 * size);
    // The newest steps stay, in order, and still undo and redo.
    QCOMPARE(f.history.count(), 2);
    f.history.undo();
    QCOMPARE(f.state.canvas.picture, Picture(size, 'g'));
    f.history.undo();
    QCOMPARE(f.state.canvas.picture, Picture(size, 'f'));
    QVERIFY(!f.history.canUndo());
    f.history.redo();
    f.history.redo();
    QCOMPARE(f.state.canvas.picture, Picture(size, 'h'));

    // A picture larger than the whole budget leaves nothing to undo, rather than too much kept.
    f.change([](FieldState &s) { s.canvas.picture = Picture(5 * size, 'z'); });
    Field::endOfEvent();
    QCOMPARE(f.history.count(), 0);
    QCOMPARE(f.history.pictureBytes(), 0);
}

void FieldHistoryTest::equalPicturesAreHeldOnce()
{
    Field f;
    // The same file dropped again and again: equal bytes, read into a new buffer each time.
    for (int i = 0; i < 5; ++i) {
        f.change([](FieldState &s) { s.canvas.picture = Picture(1000, 'p'); });
        f.change([](FieldState &s) { s.canvas.rect.setWidth(s.canvas.rect.width() + 1); });
        Field::endOfEvent();
        f.change([](FieldState &s) { s.canvas.picture = Picture(64, 'a'); });
        Field::endOfEvent();
    }
    QCOMPARE(f.history.count(), 10);
    QCOMPARE(f.history.pictureBytes(), 1000 + 64);
}

// Offered after steps were made and one undone: it goes under them all, the undone one stays
// redoable, and undoing past the start brings it back and tells so.
void FieldHistoryTest::anEarlierStateGoesUnderEveryStep()
{
    Field f;
    const FieldState start = f.state;
    f.change([](FieldState &s) { s.captions[0].text = QStringLiteral("one"); });
    Field::endOfEvent();
    const FieldState one = f.state;
    f.change([](FieldState &s) { s.captions[0].text = QStringLiteral("two"); });
    Field::endOfEvent();
    f.history.undo();

    FieldState earlier = Start();
    earlier.canvas.picture = Picture(100, 'e');
    earlier.captions[1].text = QStringLiteral("kept from before");
    int undone = 0;
    f.history.offerEarlier(earlier, QStringLiteral("恢复上次的图片"), [&undone] { ++undone; });
    QCOMPARE(f.history.count(), 3);
    QCOMPARE(f.state.captions, one.captions);
    QVERIFY(f.history.canRedo());

    f.history.undo();
    QCOMPARE(f.state.captions, start.captions);
    QCOMPARE(f.history.undoText(), QStringLiteral("恢复上次的图片"));
    QCOMPARE(undone, 0);
    f.history.undo();
    QCOMPARE(f.state.captions, earlier.captions);
    QCOMPARE(f.state.canvas.picture, earlier.canvas.picture);
    QCOMPARE(undone, 1);
    QVERIFY(!f.history.canUndo());
    f.history.redo();
    f.history.redo();
    f.history.redo();
    QCOMPARE(f.state.captions[0].text, QStringLiteral("two"));
}

QTEST_GUILESS_MAIN(FieldHistoryTest)
#include "tst_field_history.moc"
