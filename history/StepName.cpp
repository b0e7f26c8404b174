/*
 * Turns the difference between two field states into ChangeAspect bits plus a count of changed
 * captions, and then into the undo step's menu name. DescribeChange compares the picture, the
 * canvas area and the timeline, and pairs captions by index, with box moves caused by the band
 * taken out. CaptionAspects and FontAspects then name each pair's differences. StepName tries its
 * cases in a fixed order, and the earliest case that matches gives the name.
 */
#include "history/StepName.h"

#include <algorithm>

namespace mimora {

namespace {

// Weight and height are copied into rest before the comparison, so a changed weight or height
// counts only as Bold or FontSize. Font is set only when some other field still differs. For
// example, height 12 to 14 with the same face gives FontSize alone.
unsigned FontAspects(const LogFont &a, const LogFont &b)
{
    unsigned aspects = 0;
    LogFont rest = b;
    if (a.weight != b.weight) {
        aspects |= unsigned(ChangeAspect::Bold);
        rest.weight = a.weight;
    }
    if (a.height != b.height) {
        aspects |= unsigned(ChangeAspect::FontSize);
        rest.height = a.height;
    }
    if (!(rest == a))
        aspects |= unsigned(ChangeAspect::Font);
    return aspects;
}

unsigned CaptionAspects(const CaptionValue &a, const CaptionValue &b)
{
    unsigned aspects = FontAspects(a.font, b.font);
    const auto note = [&aspects](bool differs, ChangeAspect aspect) {
        if (differs)
            aspects |= unsigned(aspect);
    };
    note(a.text != b.text, ChangeAspect::Text);
    note(a.box.topLeft() != b.box.topLeft(), ChangeAspect::Place);
    note(a.box.size() != b.box.size(), ChangeAspect::BoxSize);
    note(a.colour != b.colour, ChangeAspect::Colour);
    note(a.effects.outline != b.effects.outline, ChangeAspect::Outline);
    note(a.effects.shadow != b.effects.shadow, ChangeAspect::Shadow);
    note(a.effects.outlineColour != b.effects.outlineColour, ChangeAspect::OutlineColour);
    note(a.allCaps != b.allCaps, ChangeAspect::AllCaps);
    note(a.autoSize != b.autoSize, ChangeAspect::AutoSize);
    note(a.band != b.band, ChangeAspect::Band);
    note(a.shownFrames != b.shownFrames, ChangeAspect::ShownFrames);
    return aspects;
}

} // namespace

FieldChange DescribeChange(const FieldState &before, const FieldState &after)
{
    FieldChange change;
    if (!SamePicture(before.canvas.picture, after.canvas.picture) ||
        before.canvas.pictureSize != after.canvas.pictureSize)
        change.aspects |= unsigned(ChangeAspect::Picture);
    // The caption band follows its caption's text: its growth, the picture and the captions
    // over it moved by a top band, and the band caption's box are part of what was typed.
    const QRect pictureBefore = PictureArea(before.canvas.rect.size(), before.canvas.band)
                                    .translated(before.canvas.rect.topLeft());
    const QRect pictureAfter = PictureArea(after.canvas.rect.size(), after.canvas.band)
                                   .translated(after.canvas.rect.topLeft());
    // Only the picture area's size and the canvas's top-left count toward CanvasSize, not the
    // rect's own size.
    if (pictureBefore.size() != pictureAfter.size() ||
        before.canvas.rect.topLeft() != after.canvas.rect.topLeft())
        change.aspects |= unsigned(ChangeAspect::CanvasSize);
    // This is how far the picture's offset in the canvas moved between the two bands; it is taken
    // out of unbanded captions' boxes below.
    const int shift = PictureOffset(after.canvas.band) - PictureOffset(before.canvas.band);
    if (before.canvas.timeline != after.canvas.timeline)
        change.aspects |= unsigned(ChangeAspect::Timing);
    // Captions pair up by index. With 2 before and 3 after, the first two are compared and
    // CaptionAdded is set; the extra entry is not compared.
    const qsizetype common = std::min(before.captions.size(), after.captions.size());
    if (after.captions.size() > common)
        change.aspects |= unsigned(ChangeAspect::CaptionAdded);
    if (before.captions.size() > common)
        change.aspects |= unsigned(ChangeAspect::CaptionRemoved);
    for (qsizetype i = 0; i < common; ++i) {
        CaptionValue was = before.captions.at(i);
        const CaptionValue &now = after.captions.at(i);
        // A caption in the same band on both sides takes its new box, as the band lays it out. One
        // now outside the band has the shift added, so it counts as moved only by the rest. A
        // caption moving into the band or to its other side keeps its old box.
        if (was.band != BandEdge::None && now.band == was.band)
            was.box = now.box;
        else if (now.band == BandEdge::None)
            was.box.translate(0, shift);
        const unsigned aspects = CaptionAspects(was, now);
        // captionsChanged counts only the pairs with at least one aspect set.
        if (aspects) {
            change.aspects |= aspects;
            ++change.captionsChanged;
        }
    }
    return change;
}

QString StepName(const FieldChange &change)
{
    using A = ChangeAspect;
    // Cases are checked in order, so a picture change names the step whatever else changed with
    // it.
    if (change.has(A::Picture))
        return QStringLiteral("更换图片");
    if (change.aspects == unsigned(A::CanvasSize))
        return QStringLiteral("缩放图片");
    if (change.has(A::Band))
        return QStringLiteral("白边文字");
    // Two captions laid out at once, one of them perhaps new: only the classic layout does that.
    if (change.captionsChanged >= 2 || (change.has(A::CaptionAdded) && change.captionsChanged == 1))
        return QStringLiteral("经典上下文字");
    if (change.has(A::CaptionAdded))
        return QStringLiteral("添加文字");
    if (change.has(A::CaptionRemoved))
        return QStringLiteral("删除文字");
    // The outline's colour picked turns the outline on as well.
    const unsigned outlineColour = unsigned(A::OutlineColour) | unsigned(A::Outline);
    // OutlineColour, with or without Outline and nothing else, gives the outline-colour name.
    // OutlineColour together with Text falls through.
    if (change.aspects & unsigned(A::OutlineColour) && (change.aspects & ~outlineColour) == 0)
        return QStringLiteral("描边颜色");
    static const std::pair<A, const char16_t *> kSingle[] = {
        {A::Text, u"输入文字"},    {A::Place, u"拖动文字"},       {A::BoxSize, u"文字框大小"},
        {A::Bold, u"粗体"},        {A::FontSize, u"字号"},        {A::Font, u"字体"},
        {A::Colour, u"文字颜色"},  {A::Outline, u"文字描边"},     {A::Shadow, u"文字阴影"},
        {A::AllCaps, u"全部大写"}, {A::AutoSize, u"自动字号"},    {A::CanvasSize, u"缩放图片"},
        {A::Timing, u"动画时间"},  {A::ShownFrames, u"显示时段"},
    };
    // This tests equality, not has: a table name applies only when that one bit is the whole
    // change.
    for (const auto &[aspect, name] : kSingle) {
        if (change.aspects == unsigned(aspect))
            return QString::fromUtf16(name);
    }
    // A new font from the chooser may change its size and weight with the face.
    if (change.has(A::Font) &&
        change.onlyIn(unsigned(A::Font) | unsigned(A::Bold) | unsigned(A::FontSize)))
        return QStringLiteral("字体");
    // Any other mix of aspects gets the general caption name.
    return QStringLiteral("修改文字");
}

} // namespace mimora
