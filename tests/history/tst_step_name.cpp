// What a step is called follows from what it changed.
#include "history/StepName.h"

#include <QtTest>

#include <functional>

using namespace mimora;

namespace {

using Change = std::function<void(FieldState &)>;

// Two identical captions over a 40 by 30 picture placed at (5, 16). Each row changes a copy of
// this state and names the difference.
FieldState TwoCaptions()
{
    FieldState state;
    state.canvas = {QByteArray("picture"), QSize(40, 30), QRect(5, 16, 40, 30)};
    CaptionValue caption;
    caption.text = QStringLiteral("上");
    caption.font.height = -24;
    caption.font.weight = 700;
    caption.box = QRect(10, 10, 100, 30);
    state.captions = {caption, caption};
    return state;
}

CaptionValue &First(FieldState &state)
{
    return state.captions[0];
}

} // namespace

class StepNameTest : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void typingInTheBandIsTyping();
};

void StepNameTest::names_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("name");
    // Keeps each row's tag, change and expected name in one call. The name is given as UTF-16, so
    // it does not depend on the source encoding.
    const auto row = [](const char *tag, Change change, const char16_t *name) {
        QTest::newRow(tag) << change << QString::fromUtf16(name);
    };
    row(
        "picture and size",
        [](FieldState &s) {
            s.canvas.picture = QByteArray("other");
            s.canvas.rect.setSize(QSize(80, 60));
        },
        u"更换图片");
    row(
        "same bytes, other buffer, zoomed",
        [](FieldState &s) {
            // Equal bytes built in another buffer count as the same picture, so the step is named
            // by the width change alone.
            s.canvas.picture = QByteArray("pict") + QByteArray("ure");
            s.canvas.rect.setWidth(20);
        },
        u"缩放图片");
    row(
        "dragged", [](FieldState &s) { First(s).box.moveTo(50, 60); }, u"拖动文字");
    row(
        "box size", [](FieldState &s) { First(s).box.setWidth(300); }, u"文字框大小");
    row(
        "typed", [](FieldState &s) { First(s).text += QStringLiteral("下"); }, u"输入文字");
    row(
        "bold", [](FieldState &s) { First(s).font.weight = 0; }, u"粗体");
    row(
        "font size", [](FieldState &s) { First(s).font.height = -40; }, u"字号");
    row(
        "face, size and weight",
        [](FieldState &s) {
            // When the face changes together with size and weight, the step gets the font name,
            // not the name for either of those alone.
            First(s).font.faceName = "Bebas Neue";
            First(s).font.height = -40;
            First(s).font.weight = 0;
        },
        u"字体");
    row(
        "colour", [](FieldState &s) { First(s).colour = 0xFF; }, u"文字颜色");
    row(
        "outline", [](FieldState &s) { First(s).effects.outline = true; }, u"文字描边");
    row(
        "shadow", [](FieldState &s) { First(s).effects.shadow = true; }, u"文字阴影");
    row(
        "outline colour picked",
        [](FieldState &s) {
            // Turning the outline on together with a colour change is named after the colour.
            First(s).effects.outline = true;
            First(s).effects.outlineColour = 0xFF00FF;
        },
        u"描边颜色");
    row(
        "all caps", [](FieldState &s) { First(s).allCaps = true; }, u"全部大写");
    row(
        "auto size", [](FieldState &s) { First(s).autoSize = true; }, u"自动字号");
    row(
        "added", [](FieldState &s) { s.captions.append(s.captions.first()); }, u"添加文字");
    row(
        "deleted", [](FieldState &s) { s.captions.removeLast(); }, u"删除文字");
    row(
        "classic on two",
        [](FieldState &s) {
            // With the two captions moved to y 0 and y 200, the step is named as the classic
            // layout, not as a drag.
            First(s).box.moveTo(0, 0);
            s.captions[1].box.moveTo(0, 200);
        },
        u"经典上下文字");
    row(
        "classic adding the bottom one",
        [](FieldState &s) {
            // Adding a third caption and outlining another in the same change is also named as the
            // classic layout.
            s.captions.append(s.captions.last());
            s.captions[1].effects.outline = true;
        },
        u"经典上下文字");
    row(
        "into the band",
        [](FieldState &s) {
            // A caption moves into a top band of 34. The canvas grows from 30 to 64 high, and the
            // other caption moves down by 34.
            First(s).band = BandEdge::Top;
            First(s).box = QRect(7, 18, 36, 30);
            s.canvas.band = {BandEdge::Top, 34};
            s.canvas.rect.setHeight(64);
            s.captions[1].box.translate(0, 34);
        },
        u"白边文字");
    row(
        "band to the other side",
        [](FieldState &s) {
            s.captions = {First(s)};
            First(s).band = BandEdge::Bottom;
        },
        u"白边文字");
    row(
        "text and colour at once",
        [](FieldState &s) {
            // Two different caption changes at once fall back to the general edit name.
            First(s).text = QStringLiteral("x");
            First(s).colour = 1;
        },
        u"修改文字");
}

void StepNameTest::names()
{
    QFETCH(Change, change);
    QFETCH(QString, name);
    const FieldState before = TwoCaptions();
    FieldState after = TwoCaptions();
    change(after);
    // DescribeChange compares the two states, and StepName turns the result into the step's name.
    QCOMPARE(StepName(DescribeChange(before, after)), name);
}

// The band grows with the text: the canvas, the band caption's box and the captions over the
// picture below a top band move with it, and all of it is still just typing, one step.
void StepNameTest::typingInTheBandIsTyping()
{
    FieldState before = TwoCaptions();
    CaptionValue &band = First(before);
    band.band = BandEdge::Top;
    band.box = QRect(7, 18, 36, 30);
    before.canvas.band = {BandEdge::Top, 34};
    // 64, the picture height of 30 plus the band's 34.
    before.canvas.rect.setHeight(30 + 34);
    FieldState after = before;
    First(after).text += QStringLiteral("很多字");
    First(after).box.setHeight(60);
    after.canvas.band.height = 64;
    after.canvas.rect.setHeight(30 + 64);
    // The band grows from 34 to 64, so the caption over the picture moves down by the 30
    // difference.
    after.captions[1].box.translate(0, 30);
    const FieldChange typed = DescribeChange(before, after);
    // onlyIn is true here because nothing outside the Text aspect counts as changed.
    QVERIFY(typed.onlyIn(unsigned(ChangeAspect::Text)));
    QCOMPARE(StepName(typed), QStringLiteral("输入文字"));
    // A caption over the picture that did not follow the picture is a change of its own.
    after.captions[1].box.translate(0, -30);
    // Moving the second caption back up leaves it behind the picture, which adds a change outside
    // Text.
    QVERIFY(!DescribeChange(before, after).onlyIn(unsigned(ChangeAspect::Text)));
}

QTEST_GUILESS_MAIN(StepNameTest)
#include "tst_step_name.moc"
