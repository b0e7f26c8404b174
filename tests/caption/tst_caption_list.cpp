// The caption list as a model: adding, selecting, changing and removing, with the signals
// views follow; and where new and classic captions go.
#include "caption/CaptionList.h"
#include "caption/layout/CaptionPlacement.h"

#include <QSignalSpy>
#include <QtTest>

using namespace mimora;

namespace {

// Every caption made here has the box 10,20 sized 100×30, so a test can tell an edited box from an
// untouched one by comparing it with this rectangle.
CaptionValue Caption(const QString &text)
{
    CaptionValue caption;
    caption.text = text;
    caption.box = QRect(10, 20, 100, 30);
    return caption;
}

// Runs a script of steps ("+B" adds B, "s1" selects 1, "-1" removes 1, "=1x" sets 1's text
// to x) on a list whose first entry is A; returns what the list announced, in order.
QStringList Run(CaptionList &list, const QStringList &steps)
{
    QStringList heard;
    QObject::connect(&list, &CaptionList::added,
                     [&](int i) { heard << QStringLiteral("a%1").arg(i); });
    QObject::connect(&list, &CaptionList::removed,
                     [&](int i) { heard << QStringLiteral("r%1").arg(i); });
    QObject::connect(&list, &CaptionList::changed,
                     [&](int i) { heard << QStringLiteral("c%1").arg(i); });
    QObject::connect(&list, &CaptionList::selectionChanged,
                     [&](int i) { heard << QStringLiteral("s%1").arg(i); });
    for (const QString &step : steps) {
        // Each step needs at least one character, because front() is read before anything else;
        // every step in steps_data has one.
        const QChar op = step.front();
        const QString rest = step.mid(1);
        if (op == u'+') {
            list.add(Caption(rest));
        } else if (op == u's') {
            // The index comes from toInt, so "s-1" asks for -1 and "s7" for 7; the "selecting the
            // selected" row expects neither to be announced.
            list.select(rest.toInt());
        } else if (op == u'-') {
            list.remove(rest.toInt());
        } else if (op == u'=') {
            // Only the first character after '=' is the index, so indices above 9 cannot be
            // scripted; "=0x" reads entry 0, swaps its text for "x" and sets it back with every
            // other field unchanged.
            CaptionValue value = list.at(rest.left(1).toInt());
            value.text = rest.mid(1);
            list.set(rest.left(1).toInt(), value);
        }
    }
    return heard;
}

QString Texts(const CaptionList &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.at(i).text;
    // The texts are joined with commas, so three entries read "A,B,C", which is how steps_data
    // writes its expected lists.
    return texts.join(u',');
}

} // namespace

class CaptionListTest : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void editSelectedChangesOnlyTheSelected();
    void newCaptionTakesTheLooksAndBoxSize();
    void classicBoxes_data();
    void classicBoxes();
    void classicLook();
};

// Each row gives a script for Run, the texts left afterwards, the selected index and every signal
// heard in order; an add always announces the new index and then selects it, as "+B" gives a1
// followed by s1.
void CaptionListTest::steps_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("the first alone") << QStringList{} << "A" << 0 << QStringList{};
    QTest::newRow("added in front and selected")
        << QStringList{"+B", "+C"} << "A,B,C" << 2 << QStringList{"a1", "s1", "a2", "s2"};
    QTest::newRow("selecting the selected says nothing")
        << QStringList{"+B", "s1", "s0", "s0", "s7", "s-1"} << "A,B" << 0
        << QStringList{"a1", "s1", "s0"};
    // Removing from a list of one changes nothing and announces nothing, and so does removing
    // index 1, which does not exist.
    QTest::newRow("the only one stays") << QStringList{"-0", "-1"} << "A" << 0 << QStringList{};
    // After s1 the selected B is removed: r1 is heard, and then s1 again because C now sits at
    // index 1 and becomes the selection.
    QTest::newRow("removing the selected selects the one in front")
        << QStringList{"+B", "+C", "s1", "-1"} << "A,C" << 1
        << QStringList{"a1", "s1", "a2", "s2", "s1", "r1", "s1"};
    // Removing index 0 moves the selected C from index 2 to index 1, yet only r0 is heard, with no
    // selectionChanged.
    QTest::newRow("removing one behind keeps the selection on its entry")
        << QStringList{"+B", "+C", "-0"} << "B,C" << 1 << QStringList{"a1", "s1", "a2", "s2", "r0"};
    QTest::newRow("removing one in front keeps the selection")
        << QStringList{"+B", "+C", "s0", "-2"} << "A,B" << 0
        << QStringList{"a1", "s1", "a2", "s2", "s0", "r2"};
    QTest::newRow("the first can go while others stay")
        << QStringList{"+B", "s0", "-0"} << "B" << 0 << QStringList{"a1", "s1", "s0", "r0", "s0"};
    // The second "=0x" and "=1B" store values equal to those already there, so only the first
    // change, c0, is heard.
    QTest::newRow("a change is announced, a same value is not")
        << QStringList{"+B", "=0x", "=0x", "=1B"} << "x,B" << 1 << QStringList{"a1", "s1", "c0"};
}

void CaptionListTest::steps()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, texts);
    QFETCH(int, selected);
    QFETCH(QStringList, heard);
    // The list is built holding A as its first entry, which is why every script starts from a list
    // of one.
    CaptionList list(Caption(QStringLiteral("A")));
    QCOMPARE(Run(list, steps), heard);
    QCOMPARE(Texts(list), texts);
    QCOMPARE(list.selected(), selected);
    QCOMPARE(list.selectedValue().text, list.at(selected).text);
}

// editSelected runs the function on the selected entry alone and announces exactly one change,
// carrying that entry's index.
void CaptionListTest::editSelectedChangesOnlyTheSelected()
{
    CaptionList list(Caption(QStringLiteral("A")));
    list.add(Caption(QStringLiteral("B")));
    list.select(0);
    QSignalSpy changed(&list, &CaptionList::changed);
    list.editSelected([](CaptionValue &caption) { caption.box.moveTo(-5, 7); });
    QCOMPARE(list.at(0).box, QRect(-5, 7, 100, 30));
    QCOMPARE(list.at(1).box, QRect(10, 20, 100, 30));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
}

// NewCaption keeps every field of the given caption except the text and the box position; 200 -
// 101/2 = 150 and 100 - 31/2 = 85. Putting back the old text and box and comparing the whole value
// shows that nothing else differs.
void CaptionListTest::newCaptionTakesTheLooksAndBoxSize()
{
    CaptionValue like = Caption(QStringLiteral("old"));
    like.font.height = -33;
    like.font.weight = 700;
    like.colour = 0x123456;
    like.effects = {true, true, 0xFF};
    like.allCaps = true;
    like.autoSize = true;
    like.box = QRect(3, 4, 101, 31);

    const CaptionValue made = NewCaption(like, QPoint(200, 100), QStringLiteral("new"));
    QCOMPARE(made.text, QStringLiteral("new"));
    QCOMPARE(made.box, QRect(150, 85, 101, 31)); // centred, the odd pixel to the right and below
    CaptionValue sameLooks = made;
    sameLooks.text = like.text;
    sameLooks.box = like.box;
    QCOMPARE(sameLooks, like);
}

// Margin is 2 % of the width, at least 2, and the box is a fifth of the height, at least 16. In
// "template" the margin is 5 from 4.68, and the height is 46 from 46.8. The top box starts at 16 +
// 5 = 21, and the bottom one at 16 + 234 - 5 - 46 = 199.
void CaptionListTest::classicBoxes_data()
{
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QRect>("top");
    QTest::addColumn<QRect>("bottom");
    // 2 % of the width, at least 2, at each side; a fifth of the height, at least 16.
    QTest::newRow("template") << QRect(5, 16, 234, 234) << QRect(10, 21, 224, 46)
                              << QRect(10, 199, 224, 46);
    // A margin of 20 and a height of 80 put the bottom box at 416 - 20 - 80 = 316.
    QTest::newRow("wide photo") << QRect(5, 16, 1000, 400) << QRect(25, 36, 960, 80)
                                << QRect(25, 316, 960, 80);
    // Here 0.8 rises to the minimum margin of 2, and 6 rises to the minimum height of 16, so the
    // bottom box starts at 30 - 2 - 16 = 12.
    QTest::newRow("tiny") << QRect(0, 0, 40, 30) << QRect(2, 2, 36, 16) << QRect(2, 12, 36, 16);
    // A zero-width picture still gets the 2 margin and 16 height, the width stays at 0, and the
    // bottom box starts above the picture, at -2.
    QTest::newRow("none") << QRect(5, 16, 0, 0) << QRect(7, 18, 0, 16) << QRect(7, -2, 0, 16);
}

void CaptionListTest::classicBoxes()
{
    QFETCH(QRect, picture);
    QFETCH(QRect, top);
    QFETCH(QRect, bottom);
    QCOMPARE(ClassicTopBox(picture), top);
    QCOMPARE(ClassicBottomBox(picture), bottom);
}

// ClassicLook turns the input's shadow off and an outline on, in black, whatever effects the
// caption had. It keeps the given box and makes the font height the box height negated, -46.
void CaptionListTest::classicLook()
{
    CaptionValue caption = Caption(QStringLiteral("when the build is green"));
    caption.effects.shadow = true;
    const CaptionValue classic = ClassicLook(caption, QRect(10, 21, 224, 46));
    QCOMPARE(classic.text, caption.text); // capitals are shown, not stored
    QVERIFY(classic.allCaps);
    QVERIFY(classic.autoSize);
    QCOMPARE(classic.colour, 0xFFFFFFu);
    QCOMPARE(classic.effects, (CaptionEffects{true, false, 0x000000u}));
    QCOMPARE(classic.box, QRect(10, 21, 224, 46));
    QCOMPARE(classic.font.height, -46);
    QCOMPARE(classic.font.weight, 700);
    QCOMPARE(FaceNameText(classic.font), QStringLiteral("Bebas Neue"));
    QCOMPARE(ShownText(classic), QStringLiteral("WHEN THE BUILD IS GREEN"));
}

// Runs with a core application only; nothing in these tests needs widgets.
QTEST_GUILESS_MAIN(CaptionListTest)
#include "tst_caption_list.moc"
