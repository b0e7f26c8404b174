/*
 * Applies the colour-emoji format ranges computed for each text block to that block, range by
 * range.
 */
#include "caption/ColourEmojiHighlighter.h"

#include "caption/ColourEmoji.h"

namespace mimora {

void ColourEmojiHighlighter::highlightBlock(const QString &text)
{
    for (const QTextLayout::FormatRange &range : ColourEmojiFormats(text))
        setFormat(range.start, range.length, range.format);
}

} // namespace mimora
