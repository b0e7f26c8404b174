#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

class QRawFont;

namespace mimora {

/** The colour emoji face the program depends on (Debian's fonts-noto-color-emoji). */
QString ColourEmojiFamily();

/** A stretch of text, in UTF-16 units. */
struct TextRun
{
    int start = 0;
    int length = 0;

    bool operator==(const TextRun &) const = default;
};

/**
 * The stretches of text that show as emoji pictures, each the longest run of adjacent emoji:
 * a character drawn as emoji by default (😀, 🫠, a flag's letters, a skin tone), any
 * pictograph followed by U+FE0F or a skin tone or joined to another by U+200D (❤️,
 * 👨‍👩‍👧), and keycaps (1️⃣). Digits, '#', '*' and pictographs that read as text by
 * default (❤, ☺, or followed by U+FE0E) are not emoji.
 */
QList<TextRun> ColourEmojiRuns(const QString &text);

/**
 * The colour emoji face for each emoji run of text, to lay it over the text's own font: the
 * face a font falls back to otherwise may hold monochrome glyphs for the same characters
 * (DejaVu Sans has 😀 and 😂), and a font's own face keeps whatever emoji it holds.
 */
QList<QTextLayout::FormatRange> ColourEmojiFormats(const QString &text);

/** Whether the face draws its glyphs as colour pictures rather than as shapes to fill. */
bool IsColourFace(const QRawFont &font);

} // namespace mimora
