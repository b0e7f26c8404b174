/*
 * Applies the colour emoji face over each emoji run of every block the document highlights.
 */
#include "caption/look/ColourEmojiHighlighter.h"

#include "caption/look/ColourEmoji.h"

namespace mimora {

void ColourEmojiHighlighter::highlightBlock(const QString &text)
{
    for (const QTextLayout::FormatRange &range : ColourEmojiFormats(text))
        setFormat(range.start, range.length, range.format);
}

} // namespace mimora
