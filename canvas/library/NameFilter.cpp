#include "canvas/library/NameFilter.h"

#include <QCollator>
#include <QLocale>

#include <array>
#include <optional>

namespace mimora {

namespace {

// The Chinese collation sorts U+FDD0 followed by a letter just before the first character whose
// pinyin starts with that letter (the boundaries of its alphabetic index), so a character's
// initial is the last boundary at or before it. No syllable starts with i, u or v, and the
// collation has no such boundaries (they sort elsewhere), so those letters are left out.
constexpr char kInitials[] = "abcdefghjklmnopqrstwxyz";
constexpr int kInitialCount = int(sizeof kInitials) - 1;

class PinyinBoundaries
{
public:
    PinyinBoundaries() : m_collator(QLocale(QLocale::Chinese, QLocale::China))
    {
        for (int i = 0; i < kInitialCount; ++i)
            m_bounds[i] = QString(QChar(0xFDD0)) + QChar(kInitials[i]).toUpper();
        // Without ICU the collation has no such boundaries: 阿 must fall under a, 熊 under x.
        m_works = initialOf(QChar(0x963F)) == 'a' && initialOf(QChar(0x718A)) == 'x';
    }

    std::optional<char> initial(QChar c) const
    {
        if (!m_works)
            return std::nullopt;
        return initialOf(c);
    }

private:
    std::optional<char> initialOf(QChar c) const
    {
        const QString text(c);
        int low = 0,
            high = kInitialCount; // the answer is the last bound <= text, found by bisection
        while (low < high) {
            const int middle = (low + high) / 2;
            if (m_collator.compare(m_bounds[middle], text) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        if (low == 0)
            return std::nullopt;
        return kInitials[low - 1];
    }

    QCollator m_collator;
    std::array<QString, kInitialCount> m_bounds;
    bool m_works = false;
};

} // namespace

QString PinyinInitials(const QString &name)
{
    static const PinyinBoundaries boundaries;
    QString initials;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            initials.append(c.toLower());
        else if (c.script() == QChar::Script_Han)
            if (const std::optional<char> letter = boundaries.initial(c))
                initials.append(QLatin1Char(*letter));
    }
    return initials;
}

bool MatchesFilter(const QString &name, const QString &initials, const QString &query)
{
    if (query.isEmpty())
        return true;
    return name.contains(query, Qt::CaseInsensitive) ||
           initials.contains(query, Qt::CaseInsensitive);
}

} // namespace mimora
