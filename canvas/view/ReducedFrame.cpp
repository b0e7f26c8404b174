#include "canvas/view/ReducedFrame.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace mimora {

QSize ReducedSize(QSize frame, QSizeF shown)
{
    QSize size = frame;
    while (size.width() / 2 >= shown.width() && size.height() / 2 >= shown.height() &&
           size.width() >= 2 && size.height() >= 2)
        size /= 2;
    return size;
}

ReducedFrame::ReducedFrame(QObject *parent)
    : QObject(parent), m_self(std::make_shared<ReducedFrame *>(this))
{}

ReducedFrame::~ReducedFrame()
{
    *m_self = nullptr; // a copy still being made is dropped when it arrives
}

void ReducedFrame::made(const QImage &copy, qint64 sourceKey)
{
    // A copy of a frame shown no longer is of no use; the next paint asks for what it needs.
    if (sourceKey == m_source.cacheKey() && copy.size() == m_pending)
        (m_pendingExact ? m_exact : m_halved) = copy;
    m_pending = QSize();
    m_working = false;
    emit ready();
}

void ReducedFrame::make(const QImage &from, QSize size, bool exact)
{
    // One copy at a time: a copy asked for while another is made would hold its frame too.
    if (m_working)
        return;
    m_working = true;
    m_pending = size;
    m_pendingExact = exact;
    // The worker reads its own reference to the pixels, which nobody writes, and hands the
    // copy back on this object's thread.
    QThreadPool::globalInstance()->start([from, size, self = m_self, key = m_source.cacheKey()] {
        const QImage copy = from.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, copy, key] {
                if (*self)
                    (*self)->made(copy, key);
            },
            Qt::QueuedConnection);
    });
}

QImage ReducedFrame::forShownSize(const QImage &frame, QSizeF shown)
{
    const QSize halved = ReducedSize(frame.size(), shown);
    if (frame.isNull() || halved == frame.size())
        return {};
    if (m_source.cacheKey() != frame.cacheKey()) {
        clear();
        m_source = frame;
    }
    const QSize exact = shown.toSize().expandedTo(QSize(1, 1));
    if (m_exact.size() == exact)
        return m_exact;
    if (m_halved.size() == halved) {
        if (halved == exact)
            return m_halved;
        make(m_halved, exact, true); // from the halved copy: a few times the shown pixels
        return m_halved;
    }
    make(frame, halved, false);
    // Meanwhile a copy for another scale still serves better than the full frame.
    return m_halved.isNull() ? m_exact : m_halved;
}

void ReducedFrame::clear()
{
    m_source = QImage();
    m_halved = QImage();
    m_exact = QImage();
    m_pending = QSize();
}

} // namespace mimora
