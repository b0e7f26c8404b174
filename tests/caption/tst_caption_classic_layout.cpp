// The classic layout on a list of captions: the first time as it always was, and applied again
// the same two captions laid out anew, whichever is selected and however they were changed.
#include "caption/layout/CaptionPlacement.h"
#include "caption/layout/ClassicLayout.h"

#include <QtTest>

using namespace mimora;

namespace {

// The picture rectangle that every classic box in this file is placed against.
const QRect kPicture(5, 16, 400, 300);

CaptionValue Caption(const QString &text, QRect box = QRect(10, 20, 100, 30))
{
    CaptionValue caption;
    caption.text = text;
    caption.box = box;
    return caption;
}

QStringList Texts(const QList<CaptionValue> &captions)
{
    QStringList texts;
    for (const CaptionValue &caption : captions)
        texts << caption.text;
    return texts;
}

// Whether caption lies as the classic layout's top or bottom caption does, in its look.
bool LaidAs(const CaptionValue &caption, ClassicRole role)
{
    // The expected caption is the tested caption given the classic look for its role's box, so it
    // matches only if box, look and role all agree while the text stays its own.
    const QRect box =
        role == ClassicRole::Top ? ClassicTopBox(kPicture) : ClassicBottomBox(kPicture);
    CaptionValue expected = ClassicLook(caption, box);
    expected.classicRole = role;
    return caption == expected;
}

} // namespace

class ClassicLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void firstTime_data();
    void firstTime();
    void againLaysOutTheSamePair_data();
    void againLaysOutTheSamePair();
    void aDeletedPartIsMadeAnew_data();
    void aDeletedPartIsMadeAnew();
    void aNewCaptionLikeAClassicOneIsFree();
};

void ClassicLayoutTest::firstTime_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("top");
    QTest::newRow("one caption gets a bottom one")
        << QStringList{"A"} << 0 << QStringList{"A", "底部文字"} << 0;
    // The selected caption becomes the top and the next one in the list becomes the bottom, so
    // nothing is added.
    QTest::newRow("the next caption is the bottom one")
        << QStringList{"A", "B", "C"} << 1 << QStringList{"A", "B", "C"} << 1;
    // When the selected caption is last, there is no next one, so a new bottom caption is
    // appended.
    QTest::newRow("the last caption gets a bottom one")
        << QStringList{"A", "B"} << 1 << QStringList{"A", "B", "底部文字"} << 1;
}

void ClassicLayoutTest::firstTime()
{
    QFETCH(QStringList, texts);
    QFETCH(int, selected);
    QList<CaptionValue> captions;
    for (const QString &text : texts)
        captions << Caption(text);
    const QList<CaptionValue> laid = WithClassicLayout(captions, selected, kPicture);
    QTEST(Texts(laid), "expected");
    QFETCH(int, top);
    // Only the top and the caption right after it may change; every other caption must equal its
    // input.
    for (int i = 0; i < laid.size(); ++i) {
        if (i == top)
            QVERIFY(LaidAs(laid.at(i), ClassicRole::Top));
        else if (i == top + 1)
            QVERIFY(LaidAs(laid.at(i), ClassicRole::Bottom));
        else
            QCOMPARE(laid.at(i), captions.at(i));
    }
}

void ClassicLayoutTest::againLaysOutTheSamePair_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("changed");
    QTest::newRow("top selected") << 0 << false;
    QTest::newRow("bottom selected") << 1 << false;
    QTest::newRow("another caption selected") << 2 << false;
    QTest::newRow("bottom selected, both moved, resized and retyped") << 1 << true;
}

void ClassicLayoutTest::againLaysOutTheSamePair()
{
    QFETCH(int, selected);
    QFETCH(bool, changed);
    // The list becomes A (top), 底部文字 (bottom) and then C, which was never laid out.
    QList<CaptionValue> once = WithClassicLayout({Caption("A")}, 0, kPicture);
    once << Caption("C", QRect(50, 60, 70, 20));
    if (changed) {
        for (int i : {0, 1}) {
            CaptionValue &caption = once[i];
            // Both captions are moved, resized, given new text and lose all-caps; the layout must
            // restore their boxes and look but keep their new text.
            caption.box = QRect(120, 130, 40, 10);
            caption.text += QStringLiteral("!");
            caption.allCaps = false;
        }
    }
    // Whichever caption is selected, the same pair is laid out again.
    const QList<CaptionValue> twice = WithClassicLayout(once, selected, kPicture);
    QCOMPARE(twice.size(), 3);
    QCOMPARE(Texts(twice), Texts(once)); // nothing added, swapped or retyped
    QVERIFY(LaidAs(twice.at(0), ClassicRole::Top));
    QVERIFY(LaidAs(twice.at(1), ClassicRole::Bottom));
    // The caption outside the pair is left untouched.
    QCOMPARE(twice.at(2), once.at(2));
}

void ClassicLayoutTest::aDeletedPartIsMadeAnew_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selected"); // after the removal
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // The list was: A (top), 底部文字 (bottom), C.
    QTest::newRow("bottom deleted") << 1 << 0 << QStringList{"A", "C", "底部文字"} << 0 << 2;
    // With the top gone and C selected, C becomes the top while the surviving bottom stays at
    // index 0.
    QTest::newRow("top deleted, another caption selected")
        << 0 << 1 << QStringList{"底部文字", "C"} << 1 << 0;
    // With the top gone and the bottom selected, the bottom keeps its role and a new top with the
    // default text 输入文字 is appended.
    QTest::newRow("top deleted, the bottom selected")
        << 0 << 0 << QStringList{"底部文字", "C", "输入文字"} << 2 << 0;
}

void ClassicLayoutTest::aDeletedPartIsMadeAnew()
{
    QFETCH(int, removed);
    QFETCH(int, selected);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QList<CaptionValue> captions = WithClassicLayout({Caption("A")}, 0, kPicture);
    captions << Caption("C");
    captions.removeAt(removed);
    const QList<CaptionValue> laid = WithClassicLayout(captions, selected, kPicture);
    QTEST(Texts(laid), "expected");
    QVERIFY(LaidAs(laid.at(top), ClassicRole::Top));
    QVERIFY(LaidAs(laid.at(bottom), ClassicRole::Bottom));
}

void ClassicLayoutTest::aNewCaptionLikeAClassicOneIsFree()
{
    const QList<CaptionValue> laid = WithClassicLayout({Caption("A")}, 0, kPicture);
    QList<CaptionValue> captions = laid;
    // NewCaption copies the laid-out top caption's look at a new point, but it carries no classic
    // role.
    captions << NewCaption(laid.at(0), QPoint(200, 150), QStringLiteral("新"));
    QCOMPARE(captions.last().classicRole, ClassicRole::None);
    // Laid out again, the new one stays where it was put.
    const QList<CaptionValue> again = WithClassicLayout(captions, 2, kPicture);
    QCOMPARE(again, captions);
}

QTEST_APPLESS_MAIN(ClassicLayoutTest)
#include "tst_caption_classic_layout.moc"
