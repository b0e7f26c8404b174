#include "canvas/ReducedFrame.h"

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

void ReducedFrame::made(const QImage &reduced, qint64 sourceKey)
{
    // A copy of a frame shown no longer, or of another size than the one asked for last, is of
    // no use; the next paint asks for the copy it needs.
    if (sourceKey == m_source.cacheKey() && reduced.size() == m_pending)
        m_reduced = reduced;
    m_pending = QSize();
    m_working = false;
    emit ready();
}

QImage ReducedFrame::forShownSize(const QImage &frame, QSizeF shown)
{
    const QSize wanted = ReducedSize(frame.size(), shown);
    if (frame.isNull() || wanted == frame.size())
        return {};
    const bool sameFrame = m_source.cacheKey() == frame.cacheKey();
    if (sameFrame && m_reduced.size() == wanted)
        return m_reduced;
    if (!sameFrame)
        clear();
    // One copy at a time: a copy asked for while another is made would hold its frame too.
    if (!m_working) {
        m_working = true;
        m_source = frame;
        m_pending = wanted;
        // The worker reads its own reference to the frame's pixels, which nobody writes, and
        // hands the copy back on this object's thread.
        QThreadPool::globalInstance()->start(
            [frame, wanted, self = m_self, key = frame.cacheKey()] {
                const QImage reduced =
                    frame.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, reduced, key] {
                        if (*self)
                            (*self)->made(reduced, key);
                    },
                    Qt::QueuedConnection);
            });
    }
    // Meanwhile a copy of another reduction still serves better than the full frame.
    return sameFrame ? m_reduced : QImage();
}

void ReducedFrame::clear()
{
    m_source = QImage();
    m_reduced = QImage();
    m_pending = QSize();
}

} // namespace mimora
