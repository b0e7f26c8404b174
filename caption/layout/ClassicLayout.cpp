/*
 * Lays out the classic top and bottom captions, finding each by its role or making it. The pair is
 * chosen first: existing roles are reused, otherwise the selected caption and its neighbour are
 * used, and any missing one is appended as a copy. Roles are then cleared from every other
 * caption. Both members of the pair are restyled with ClassicLook into the picture's top and
 * bottom boxes.
 */
#include "caption/layout/ClassicLayout.h"

#include "caption/layout/CaptionPlacement.h"

namespace mimora {

namespace {

// Returns the lowest index holding role, or -1 when none does.
int FirstWithRole(const QList<CaptionValue> &captions, ClassicRole role)
{
    for (int i = 0; i < captions.size(); ++i) {
        if (captions.at(i).classicRole == role)
            return i;
    }
    return -1;
}

// Index of a new caption like `like`, saying text, appended to captions.
int Append(QList<CaptionValue> &captions, CaptionValue like, const QString &text)
{
    like.text = text;
    like.band = BandEdge::None;
    captions.append(like);
    return int(captions.size()) - 1;
}

} // namespace

QList<CaptionValue> WithClassicLayout(QList<CaptionValue> captions, int selected,
                                      const QRect &picture)
{
    // With no valid selection the list comes back unchanged, even when a laid-out pair exists.
    if (captions.isEmpty() || selected < 0 || selected >= captions.size())
        return captions;
    int top = FirstWithRole(captions, ClassicRole::Top);
    int bottom = FirstWithRole(captions, ClassicRole::Bottom);
    if (top < 0 && bottom < 0) {
        // With three captions and 1 selected, the top is 1 and the bottom 2. With 2 selected,
        // which is the last, a bottom is appended at 3.
        top = selected;
        bottom = top + 1 < captions.size()
                     ? top + 1
                     : Append(captions, captions.at(top), QString::fromUtf16(kBottomCaptionText));
    } else if (top < 0) {
        // The selected caption becomes the top only if it is not already the bottom; otherwise a
        // copy of the bottom is appended as the top.
        top = selected != bottom
                  ? selected
                  : Append(captions, captions.at(bottom), QString::fromUtf16(kNewCaptionText));
    } else if (bottom < 0) {
        bottom = Append(captions, captions.at(top), QString::fromUtf16(kBottomCaptionText));
    }
    // One pair only: a second caption claiming a place (from an older layout) is left free.
    for (int i = 0; i < captions.size(); ++i) {
        if (i != top && i != bottom)
            captions[i].classicRole = ClassicRole::None;
    }
    captions[top] = ClassicLook(captions.at(top), ClassicTopBox(picture));
    // Roles are set after restyling because an appended copy still carries the role of the caption
    // it copied, such as Top on a new bottom.
    captions[top].classicRole = ClassicRole::Top;
    captions[bottom] = ClassicLook(captions.at(bottom), ClassicBottomBox(picture));
    captions[bottom].classicRole = ClassicRole::Bottom;
    return captions;
}

} // namespace mimora
