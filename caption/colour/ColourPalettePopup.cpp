/*
 * Shows a frameless pop-up with a grid of palette cells and, under a separator, one entry for
 * other colours. The highlight is an index: 0..31 for the cells, kOtherEntry for the entry, -1 for
 * none. All geometry comes from the constants through itemRect, which painting, hit-testing by
 * itemAt and tooltips share. Mouse moves, presses and arrow keys only move the highlight; a left
 * release, Enter or Space activates it, and activation closes the pop-up before reporting the
 * choice.
 */
#include "caption/colour/ColourPalettePopup.h"

#include "caption/colour/Colorref.h"
#include "caption/colour/ColourPalette.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace mimora {

namespace {

constexpr int kCell = 18;
constexpr int kGap = 4; // room between cells for the highlight ring
constexpr int kMargin = 6;
constexpr int kCellCount = static_cast<int>(kColourPalette.size());
// Rounds up: 32 cells in rows of 7 give 5 rows, the last holding 4.
constexpr int kRows = (kCellCount + kPaletteColumns - 1) / kPaletteColumns;
// 7·18 + 6·4 = 150 wide; the height is likewise 5·18 + 4·4 = 106.
constexpr int kGridWidth = kPaletteColumns * kCell + (kPaletteColumns - 1) * kGap;
constexpr int kGridHeight = kRows * kCell + (kRows - 1) * kGap;
constexpr int kEntryHeight = 22;
// 6 + 106 + 8 + 1 = 121, leaving a gap band above the entry for the separator line.
constexpr int kEntryTop = kMargin + kGridHeight + 2 * kGap + 1; // below a separator line

const char *const kOtherEntryText = "其它颜色...";

} // namespace

ColourPalettePopup::ColourPalettePopup(std::uint32_t current, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < kCellCount; ++i) {
        // The top byte is masked off before comparing; a colour not in the palette leaves nothing
        // highlighted.
        if (kColourPalette[i].colorref == (current & 0xFFFFFF)) {
            m_highlighted = i;
            break;
        }
    }
    resize(sizeHint());
}

QSize ColourPalettePopup::sizeHint() const
{
    // 150 + 12 = 162 wide and 121 + 22 + 6 = 149 high.
    return {kGridWidth + 2 * kMargin, kEntryTop + kEntryHeight + kMargin};
}

QRect ColourPalettePopup::itemRect(int index)
{
    if (index == kOtherEntry)
        return {kMargin, kEntryTop, kGridWidth, kEntryHeight};
    if (index < 0 || index >= kCellCount)
        return {};
    const int row = index / kPaletteColumns;
    const int column = index % kPaletteColumns;
    // Cell 9 lies at row 1, column 2: x = 6 + 2·22 = 50, y = 6 + 22 = 28.
    return {kMargin + column * (kCell + kGap), kMargin + row * (kCell + kGap), kCell, kCell};
}

void ColourPalettePopup::popUpBelow(const QWidget *anchor)
{
    QPoint place = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // Past the bottom of the screen's usable area the pop-up flips to end at the anchor's top
        // edge.
        if (place.y() + height() > available.bottom())
            place.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // The max keeps the upper bound from falling below the lower one when the pop-up is wider
        // than the screen, which std::clamp requires.
        place.setX(std::clamp(place.x(), available.left(),
                              std::max(available.left(), available.right() - width())));
    }
    move(place);
    show();
    setFocus(Qt::PopupFocusReason);
}

int ColourPalettePopup::itemAt(QPoint pos) const
{
    // The bound includes kOtherEntry, one past the last cell, so the entry is hit-tested too.
    for (int i = 0; i <= kOtherEntry; ++i) {
        if (itemRect(i).contains(pos))
            return i;
    }
    return -1;
}

void ColourPalettePopup::setHighlighted(int index)
{
    // An unchanged highlight skips the repaint.
    if (index == m_highlighted)
        return;
    m_highlighted = index;
    update();
}

void ColourPalettePopup::activate(int index)
{
    // -1 (nothing highlighted) chooses nothing and leaves the pop-up open.
    if (index < 0)
        return;
    // Closed first, so whatever the choice opens (a dialog) does not sit under a pop-up.
    close();
    if (index == kOtherEntry)
        emit otherColoursRequested();
    else
        emit colourPicked(kColourPalette[index].colorref);
}

bool ColourPalettePopup::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = itemAt(help->pos());
        // The entry and the space between items get no tooltip.
        if (index >= 0 && index < kCellCount) {
            QToolTip::showText(help->globalPos(), QString::fromUtf8(kColourPalette[index].name),
                               this, itemRect(index));
        } else {
            QToolTip::hideText();
        }
        // The tooltip event is consumed whether or not a tip was shown.
        return true;
    }
    return QWidget::event(event);
}

void ColourPalettePopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    for (int i = 0; i < kCellCount; ++i) {
        const QRect cell = itemRect(i);
        painter.fillRect(cell, ColorrefToQColor(kColourPalette[i].colorref));
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (m_highlighted >= 0 && m_highlighted < kCellCount) {
        // A ring in the gap around the cell, so the cell's own colour stays whole.
        painter.setPen(QPen(pal.color(QPalette::Highlight), 2));
        // The rectangle grows by 2 and the 2-pixel pen is centred on it, so the ring stays inside
        // the 4-pixel gap.
        painter.drawRect(QRectF(itemRect(m_highlighted)).adjusted(-2, -2, 2, 2));
    }

    // The line runs through the middle of the gap band, at y = 117.
    const int separatorY = kEntryTop - kGap;
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(kMargin, separatorY, kMargin + kGridWidth - 1, separatorY);

    const QRect entry = itemRect(kOtherEntry);
    if (m_highlighted == kOtherEntry) {
        painter.fillRect(entry, pal.color(QPalette::Highlight));
        painter.setPen(pal.color(QPalette::HighlightedText));
    } else {
        painter.setPen(pal.color(QPalette::WindowText));
    }
    painter.drawText(entry, Qt::AlignCenter, QString::fromUtf8(kOtherEntryText));
}

void ColourPalettePopup::mouseMoveEvent(QMouseEvent *event)
{
    const int index = itemAt(event->position().toPoint());
    // Moving over gaps or the border keeps the last highlight.
    if (index >= 0)
        setHighlighted(index);
}

void ColourPalettePopup::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A press inside only highlights; the choice is made on release.
    if (rect().contains(pos)) {
        const int index = itemAt(pos);
        if (index >= 0)
            setHighlighted(index);
        return;
    }
    // A press on the button that opened us only closes the pop-up; it must not reach the
    // button again and open a new one.
    if (const QWidget *anchor = parentWidget()) {
        const QPoint onAnchor = anchor->mapFromGlobal(event->globalPosition().toPoint());
        setAttribute(Qt::WA_NoMouseReplay, anchor->rect().contains(onAnchor));
    }
    QWidget::mousePressEvent(event); // closes a pop-up pressed outside, choosing nothing
}

void ColourPalettePopup::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases of any other button choose nothing.
    if (event->button() != Qt::LeftButton)
        return;
    const int index = itemAt(event->position().toPoint());
    if (index >= 0)
        activate(index);
}

void ColourPalettePopup::keyPressEvent(QKeyEvent *event)
{
    const int h = m_highlighted;
    // 31 / 7 · 7 = 28, the first cell of the last row.
    const int lastRowStart = (kCellCount - 1) / kPaletteColumns * kPaletteColumns;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left from nothing or from cell 0 gives 0; from the entry it goes to cell 31.
        setHighlighted(h <= 0 ? 0 : h - 1);
        break;
    case Qt::Key_Right:
        // Right runs on from cell 31 to the entry and stops there.
        setHighlighted(h < 0 ? 0 : std::min(h + 1, static_cast<int>(kOtherEntry)));
        break;
    case Qt::Key_Up:
        // Up from the entry goes to the start of the last row; Up in the top row does nothing.
        if (h < 0)
            setHighlighted(0);
        else if (h == kOtherEntry)
            setHighlighted(lastRowStart);
        else if (h >= kPaletteColumns)
            setHighlighted(h - kPaletteColumns);
        break;
    case Qt::Key_Down:
        if (h < 0)
            setHighlighted(0);
        else if (h != kOtherEntry)
            setHighlighted(h + kPaletteColumns < kCellCount ? h + kPaletteColumns : kOtherEntry);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Activating with nothing highlighted does nothing.
        activate(h);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        // Other keys go to the base class.
        QWidget::keyPressEvent(event);
    }
}

} // namespace mimora
