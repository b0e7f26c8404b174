#include "app/handlers/captions/SelectedCaptionControls.h"

#include "app/EventRules.h"
#include "app/widgets/Controls.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "caption/colour/ColourPicker.h"

namespace mimora {

namespace {

// The font-size slider stands at 100 − the size in points.
int FontSizePosition(const LogFont &font, int dpiY)
{
    const int points = MulDiv(font.height < 0 ? -font.height : font.height, 72, dpiY);
    return 100 - points;
}

} // namespace

void ShowSelectedCaption(const Controls &c, EventRules &rules)
{
    // A copy: the writes below run handlers that store into the list.
    const CaptionValue caption = c.captions->selectedValue();
    // The controls count in units; the caption holds canvas pixels.
    const CaptionUnits &units = c.captions->units();
    const int width = units.toUnits(caption.box.width());
    const int height = units.toUnits(caption.box.height());
    rules.writeContent(c.captionEdit, caption.text);
    rules.writePosition(c.widthSlider, width);
    rules.writeContent(c.widthEdit, QString::number(width));
    rules.writePosition(c.heightSlider, height);
    rules.writeContent(c.heightEdit, QString::number(height));
    rules.writePosition(
        c.fontSizeSlider,
        FontSizePosition(caption.font, units.dpi(c.captionViews->selectedView()->logicalDpiY())));
    rules.writeChecked(c.boldBox, caption.font.weight >= 700);
    c.colourPicker->setColour(caption.colour);
}

void FollowCaptionSelection(const Controls &c, EventRules &rules)
{
    QObject::connect(c.captions, &CaptionList::selectionChanged, c.captions,
                     [c, &rules] { ShowSelectedCaption(c, rules); });
}

} // namespace mimora
