#pragma once

class QMenu;
class QPoint;

namespace mimora {

class CaptionLabel;
class TextEditBox;

/**
 * Appends the caption's effect entries to menu, in this order: "文字描边" and "文字阴影",
 * checked while on, and "描边颜色...", the colour dialog opened at the outline colour in force.
 * A colour picked there stays the outline's colour and turns the outline on.
 */
void AddCaptionEffectActions(QMenu *menu, CaptionLabel *caption);

/**
 * Offers the effect entries in two places: a right click on the caption itself (which the
 * canvas beneath then does not see) and the text box's own menu, below its standard
 * entries and a separator.
 */
void OfferCaptionEffects(CaptionLabel *caption, TextEditBox *box);

} // namespace mimora
