/*
 * Finds where text shows as colour emoji. The text is split into grapheme clusters with
 * QTextBoundaryFinder, and each cluster is judged by its code points' ICU emoji properties and
 * selectors. Adjacent emoji clusters are merged into runs in UTF-16 units. The runs are turned
 * into format ranges that set the colour emoji family. IsColourFace separately tells whether a
 * face holds colour bitmap tables.
 */
#include "caption/look/ColourEmoji.h"

#include <QRawFont>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace mimora {

namespace {

constexpr char32_t kTextPresentation = 0xFE0E;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kKeycap = 0x20E3;

bool Has(char32_t c, UProperty property)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), property) != 0;
}

// Whether one grapheme cluster, as code points, shows as an emoji picture.
bool IsEmojiCluster(const QList<uint> &cluster)
{
    // Assumes a non-empty cluster; every span between grapheme boundaries holds at least one
    // character.
    const char32_t first = cluster.front();
    const char32_t second = cluster.size() > 1 ? cluster[1] : 0;
    // Checked first: digits, '#' and '*' carry the Emoji property but show as pictures only with
    // the keycap mark.
    if (cluster.contains(kKeycap))
        return Has(first, UCHAR_EMOJI);
    // A text selector straight after the first code point overrides even a default emoji
    // presentation.
    if (second == kTextPresentation)
        return false;
    if (Has(first, UCHAR_EMOJI_PRESENTATION))
        return true;
    if (!Has(first, UCHAR_EXTENDED_PICTOGRAPHIC))
        return false;
    // A pictograph that reads as text, such as ❤, counts only with U+FE0F, a skin tone, or a
    // joiner somewhere in the cluster.
    return second == kEmojiPresentation || Has(second, UCHAR_EMOJI_MODIFIER) ||
           cluster.contains(kJoiner);
}

} // namespace

QString ColourEmojiFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

QList<TextRun> ColourEmojiRuns(const QString &text)
{
    QList<TextRun> runs;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    // toNextBoundary gives -1 once past the end, and start trails one cluster behind end.
    for (int end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        // UCS-4 makes a surrogate pair one code point, so property lookups see whole characters.
        if (IsEmojiCluster(QStringView(text).mid(start, end - start).toUcs4())) {
            // Two adjacent 😀, each two UTF-16 units, merge into the single run {0, 4}.
            if (!runs.isEmpty() && runs.back().start + runs.back().length == start)
                runs.back().length += end - start;
            else
                runs.append({start, end - start});
        }
        start = end;
    }
    return runs;
}

QList<QTextLayout::FormatRange> ColourEmojiFormats(const QString &text)
{
    QTextCharFormat emoji;
    emoji.setFontFamilies(QStringList{ColourEmojiFamily()});
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun &run : ColourEmojiRuns(text))
        formats.append({run.start, run.length, emoji});
    return formats;
}

bool IsColourFace(const QRawFont &font)
{
    // Colour bitmaps: Google's CBDT (located through CBLC) and Apple's sbix. Qt draws these
    // as pictures; it draws the glyphs of any other face as shapes.
    return !font.fontTable("CBLC").isEmpty() || !font.fontTable("sbix").isEmpty();
}

} // namespace mimora
