/*
 * Turns each caption control's change into an edit of the selected caption, made through the
 * caption list's editSelected so that the caption views follow the list. Box sides move between
 * the controls' units and canvas pixels through the list's units. Font values are converted at the
 * logical DPI of the view that shows the selected caption. The width and height handlers also copy
 * the slider position into the matching edit box through EventRules, and the Sync handlers copy
 * the edit box's number back into the slider.
 */
#include "app/handlers/captions/CaptionHandlers.h"

#include "app/EventRules.h"
#include "app/widgets/Controls.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/TrackBar.h"
#include "canvas/Geometry.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "caption/TextToNumber.h"
#include "caption/colour/ColourPicker.h"
#include "caption/font/FontChooser.h"
#include "caption/font/FontSpec.h"
#include "caption/font/LogFont.h"

#include <QCheckBox>

namespace mimora {

namespace {

// Points and pixels convert at the screen's logical resolution, as the caption sees it, in
// the unit the controls count in.
int ScreenDpiY(const Controls &c, const CaptionLabel *caption)
{
    // The caption view's logical DPI goes through the list's units, so the points-to-pixels
    // conversion uses the same unit the controls count in.
    return c.captions->units().dpi(caption->logicalDpiY());
}

// The controls change the selected caption only.
template <typename Change> void EditCaption(const Controls &c, Change change)
{
    c.captions->editSelected(change);
}

int SelectedDpiY(const Controls &c)
{
    // The view of the selected caption is used, so a font set from the controls is sized for the
    // view that shows that caption.
    return ScreenDpiY(c, c.captionViews->selectedView());
}

// A box side set by the controls, which count in units.
int BoxSide(const Controls &c, int units)
{
    // Pixels are passed through ClampExtent before they become a box side, so a slider position
    // cannot produce an out-of-range side.
    return ClampExtent(c.captions->units().toPixels(units));
}

void SetFontField(const Controls &c, FontField field, std::int32_t value)
{
    // Read before the edit, so the lambda applies one fixed DPI value.
    const int dpi = SelectedDpiY(c);
    EditCaption(c, [&](CaptionValue &caption) {
        // Only the named field is replaced; the caption's other font values are kept.
        caption.font = LogFontWithField(caption.font, field, value, dpi);
    });
}

} // namespace

void ApplyFontSpec(const Controls &c, const FontSpec &spec)
{
    const LogFont font = LogFontFromSpec(spec, SelectedDpiY(c));
    EditCaption(c, [&](CaptionValue &caption) { caption.font = font; });
}

void SetCaptionText(const Controls &c)
{
    EditCaption(c, [&](CaptionValue &caption) { caption.text = c.captionEdit->content(); });
}

void ApplyCaptionWidth(const Controls &c, EventRules &rules)
{
    // The position is in units: at 300 the edit box shows "300" and the box width becomes
    // toPixels(300), clamped.
    const int p = c.widthSlider->position();
    const int side = BoxSide(c, p);
    EditCaption(c, [side](CaptionValue &caption) { caption.box.setWidth(side); });
    rules.writeContent(c.widthEdit, QString::number(p));
}

void ApplyCaptionHeight(const Controls &c, EventRules &rules)
{
    const int p = c.heightSlider->position();
    const int side = BoxSide(c, p);
    EditCaption(c, [side](CaptionValue &caption) { caption.box.setHeight(side); });
    rules.writeContent(c.heightEdit, QString::number(p));
}

void SyncWidthSlider(const Controls &c, EventRules &rules)
{
    // The edit box's text is parsed into a position; through rules the write raises no slider
    // handler, so the caption is not edited a second time.
    rules.writePosition(c.widthSlider, SliderPositionFromText(c.widthEdit->content()));
}

void SyncHeightSlider(const Controls &c, EventRules &rules)
{
    rules.writePosition(c.heightSlider, SliderPositionFromText(c.heightEdit->content()));
}

void SetCaptionFontSize(const Controls &c)
{
    // The inverse of the position shown for a caption: a slider at 64 gives size 36.
    SetFontField(c, FontField::Size, 100 - c.fontSizeSlider->position());
}

void SetCaptionBold(const Controls &c)
{
    // A checked box stores 1 in the Bold field, and an unchecked box stores 0.
    if (c.boldBox->isChecked())
        SetFontField(c, FontField::Bold, 1);
    if (!c.boldBox->isChecked())
        SetFontField(c, FontField::Bold, 0);
}

void SetCaptionColour(const Controls &c)
{
    const std::uint32_t colour = c.colourPicker->colour();
    EditCaption(c, [colour](CaptionValue &caption) { caption.colour = colour; });
}

void ChooseCaptionFont(const Controls &c, FontSpec &chosenFont)
{
    FontChooser *chooser = c.fontChooser;
    // A cancelled chooser leaves the caption's font as it was.
    if (!chooser->open(c.window, SelectedDpiY(c)))
        return;
    // chosenFont is filled in place, so the caller keeps the last accepted choice for later use.
    chosenFont.size = chooser->size();
    chosenFont.bold = chooser->bold();
    chosenFont.italic = chooser->italic();
    chosenFont.underline = chooser->underline();
    chosenFont.strikeout = chooser->strikeout();
    // An empty face name is stored as no face name, so the spec never carries an empty name.
    chosenFont.faceName =
        chooser->faceName().isEmpty() ? std::nullopt : std::optional<QString>(chooser->faceName());
    // The whole spec replaces the caption's font, not just the fields the chooser changed.
    ApplyFontSpec(c, chosenFont);
}

} // namespace mimora
