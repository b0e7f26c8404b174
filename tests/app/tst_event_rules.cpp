// Which writes from code raise handlers, and when nothing is delivered at all.
#include "app/EventRules.h"

#include <QtTest>

using namespace mimora;

// Each slot makes its own EventRules and controls, then binds handlers and calls open() before it
// drives the controls.
class EventRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void editWritesRunTheHandlerOnceAlsoForEqualText();
    void nothingIsDeliveredBeforeOpenNorLater();
    void otherWritesAreSilent();
    void userMovesRaiseEveryStep();
    void sliderPositionAndThumbLimits_data();
    void sliderPositionAndThumbLimits();
    void nestedWriteEndsTheChain();
    void listReportsTheRowTheUserPicked();
};

void EventRulesTest::editWritesRunTheHandlerOnceAlsoForEqualText()
{
    EventRules rules;
    LineEditBox line;
    TextEditBox text;
    QStringList seen;
    // Each handler reads the box's content when it runs, so the list records what the box held at
    // each delivery.
    rules.bindContentChanged(&line, [&] { seen << line.content(); });
    rules.bindContentChanged(&text, [&] { seen << text.content(); });
    rules.open();

    rules.writeContent(&line, QStringLiteral("192"));
    // The same text written again still runs the handler: writeContent delivers even when nothing
    // changed.
    rules.writeContent(&line, QStringLiteral("192"));
    rules.writeContent(&text, QStringLiteral("a\nb"));
    QCOMPARE(seen, (QStringList{"192", "192", "a\nb"}));

    // The user's typing raises it too, once per change.
    line.setFocus();
    // The earlier writes left the cursor at the end, so the typed 7 is appended to "192".
    QTest::keyClicks(&line, "7");
    QCOMPARE(seen.last(), QStringLiteral("1927"));
    // Three writes plus one key make four deliveries, so the key press was delivered once.
    QCOMPARE(seen.size(), 4);
}

void EventRulesTest::nothingIsDeliveredBeforeOpenNorLater()
{
    EventRules rules;
    LineEditBox line;
    TrackBar slider(Qt::Horizontal);
    int runs = 0;
    rules.bindContentChanged(&line, [&] { ++runs; });
    rules.bind(&slider, &TrackBar::positionChanged, [&] { ++runs; });

    // These three changes all happen before open(), so none of them may reach a handler, not even
    // later.
    rules.writeContent(&line, QStringLiteral("x"));
    QTest::keyClicks(&line, "y");
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    rules.open();
    // Anything queued for later would be delivered here, so a count of zero also rules out
    // deferred delivery.
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    // The write and the typing still took effect; only the handlers were held back.
    QCOMPARE(line.content(), QStringLiteral("xy"));
}

void EventRulesTest::otherWritesAreSilent()
{
    EventRules rules;
    TrackBar slider(Qt::Horizontal);
    QCheckBox box;
    ListBox list;
    list.setItems({"a", "b"});
    int runs = 0;
    rules.bind(&slider, &TrackBar::positionChanged, [&] { ++runs; });
    rules.bind(&box, &QCheckBox::clicked, [&] { ++runs; });
    rules.bind(&list, &ListBox::itemChosen, [&] { ++runs; });
    rules.open();

    // Unlike writeContent, these three writes change the control's state without running its
    // handler.
    rules.writePosition(&slider, 40);
    rules.writeChecked(&box, true);
    rules.writeSelection(&list, 1);
    QCOMPARE(runs, 0);
    QCOMPARE(slider.position(), 40);
    QVERIFY(box.isChecked());
    QCOMPARE(list.selection(), 1);

    // The same signal raised by a user's action is delivered, so the silence above comes from the
    // write, not from the binding.
    box.click(); // a user's click
    QCOMPARE(runs, 1);
}

void EventRulesTest::userMovesRaiseEveryStep()
{
    EventRules rules;
    TrackBar slider(Qt::Horizontal);
    slider.setRange(1, 500);
    slider.setPageStep(5);
    QList<int> positions;
    rules.bind(&slider, &TrackBar::positionChanged, [&] { positions << slider.position(); });
    rules.open();
    // The stored position may lie beyond the range while the thumb is clamped to the maximum.
    rules.writePosition(&slider, 600); // stored as is, thumb at 500

    // End at the maximum moves nothing yet still reports, with the thumb's position.
    slider.triggerAction(QAbstractSlider::SliderToMaximum);
    // A page step of 5 down from the thumb at 500 reaches 495, and a single step after it reaches
    // 494.
    slider.triggerAction(QAbstractSlider::SliderPageStepSub);
    slider.triggerAction(QAbstractSlider::SliderSingleStepSub);
    // While the slider is held down, each position it is dragged to is reported; letting go adds
    // nothing, as the list ends at 301.
    slider.setSliderDown(true);
    slider.setSliderPosition(300); // each step of a drag
    slider.setSliderPosition(301);
    slider.setSliderDown(false);
    QCOMPARE(positions, (QList<int>{500, 495, 494, 300, 301}));
}

void EventRulesTest::sliderPositionAndThumbLimits_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("thumb");
    // The position is kept within 0..32767 and the thumb within the range 1..500; for example,
    // 40000 is stored as 32767 with the thumb at 500, and -5 is stored as 0 with the thumb at 1.
    QTest::newRow("inside") << 250 << 250 << 250;
    QTest::newRow("above the range") << 600 << 600 << 500;
    QTest::newRow("above the property") << 40000 << 32767 << 500;
    QTest::newRow("zero") << 0 << 0 << 1;
    QTest::newRow("negative") << -5 << 0 << 1;
}

void EventRulesTest::sliderPositionAndThumbLimits()
{
    QFETCH(int, written);
    QFETCH(int, position);
    QFETCH(int, thumb);
    TrackBar slider(Qt::Horizontal);
    slider.setRange(1, 500);
    // setPosition is called directly, not through the rules, so this case checks only how values
    // are stored.
    slider.setPosition(written);
    QCOMPARE(slider.position(), position);
    QCOMPARE(slider.value(), thumb);
}

void EventRulesTest::nestedWriteEndsTheChain()
{
    // A slider handler writes its mirror box; the box's handler sets the slider
    // again, which raises nothing.
    EventRules rules;
    TrackBar slider(Qt::Horizontal);
    slider.setRange(1, 500);
    LineEditBox mirror;
    int sliderRuns = 0, boxRuns = 0;
    rules.bind(&slider, &TrackBar::positionChanged, [&] {
        // Handler order: the slider's handler writes the mirror box, and that write is delivered
        // even though it happens inside a handler.
        ++sliderRuns;
        rules.writeContent(&mirror, QString::number(slider.position()));
    });
    rules.bindContentChanged(&mirror, [&] {
        ++boxRuns;
        // writePosition is silent, so the slider's handler is not run again and the chain stops
        // after one run of each handler.
        rules.writePosition(&slider, mirror.content().toInt());
    });
    rules.open();
    // The slider's value starts clamped to the minimum of 1, so one single step moves it to 2, and
    // the box's text becomes "2".
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(sliderRuns, 1);
    QCOMPARE(boxRuns, 1);
    QCOMPARE(mirror.content(), QStringLiteral("2"));
}

void EventRulesTest::listReportsTheRowTheUserPicked()
{
    // A press moves the current row before the selection; the handler must see the new row.
    EventRules rules;
    ListBox list;
    list.setItems({"0", "1", "2", "3", "4"});
    list.resize(100, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QList<int> seen;
    rules.bind(&list, &ListBox::itemChosen, [&] { seen << list.selection(); });
    rules.open();
    // The silent write makes row 0 the starting selection without recording anything.
    rules.writeSelection(&list, 0);
    // Gives the centre of a row in the viewport's coordinates, which is where the mouse clicks are
    // sent.
    const auto at = [&](int row) { return list.visualItemRect(list.item(row)).center(); };
    QWidget *view = list.viewport();

    QTest::mouseClick(view, Qt::LeftButton, {}, at(2));
    QTest::mouseClick(view, Qt::LeftButton, {}, at(3));
    // Clicking the row that is already selected is still reported as a choice.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(3)); // the selected row again
    QCOMPARE(seen, (QList<int>{2, 3, 3}));

    seen.clear();
    QTest::mouseDClick(view, Qt::LeftButton, {}, at(1));
    // A double click may report its row once or twice, depending on how the press and the double
    // click are delivered, but only ever row 1.
    QVERIFY(!seen.isEmpty() && seen.size() <= 2);
    QCOMPARE(seen, QList<int>(seen.size(), 1));

    // Neither a right click nor Ctrl on the selected row unselects or chooses anything.
    seen.clear();
    QTest::mouseClick(view, Qt::RightButton, {}, at(4));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at(1));
    QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    // The selection stays on row 1: neither the right click on row 4 nor the Ctrl presses changed
    // it.
    QCOMPARE(list.selection(), 1);
    QVERIFY(!seen.contains(4));
    QVERIFY(!seen.contains(-1));

    seen.clear();
    // Keyboard moves are choices as well: Down from row 1 gives 2, and Home then gives 0.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(seen, (QList<int>{2, 0}));
}

QTEST_MAIN(EventRulesTest)
#include "tst_event_rules.moc"
