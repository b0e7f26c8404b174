#pragma once

class QMenu;

namespace mimora {

class CanvasView;
class CaptionList;
class CaptionStack;
class FieldView;
class TextEditBox;

/**
 * Appends the selected caption's entries to menu, in this order: "文字描边" and "文字阴影",
 * checked while on; "描边颜色...", the colour dialog opened at the outline colour in force
 * (a colour picked there stays the outline's colour and turns the outline on); "全部大写",
 * checked while on; "删除文字", greyed while it is the only caption; "自动字号", checked
 * while on; with the canvas, "显示时段..." (see AddShownFramesEntry).
 */
void AddCaptionEffectActions(QMenu *menu, CaptionList &captions,
                             const CanvasView *canvas = nullptr);

/**
 * Offers the entries in two places: a right click on a caption, which selects it first (the
 * canvas beneath then does not see the click), and the text box's own menu, below its
 * standard entries and a separator. Views added later get the caption's menu too.
 */
void OfferCaptionEffects(CaptionList &captions, CaptionStack &views, FieldView &field,
                         TextEditBox *box, const CanvasView *canvas = nullptr);

} // namespace mimora
