#include "canvas/library/ThumbnailMaker.h"

#include "canvas/decode/DroppedFile.h"
#include "canvas/decode/PictureDecoder.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "threads/HandOver.h"

namespace mimora {

QImage MakeThumbnail(const QByteArray &picture, int side)
{
    std::optional<DecodedPicture> decoded = DecodePicture(picture);
    if (!decoded)
        return {};
    const QImage &first = decoded->first.image;
    if (first.width() <= side && first.height() <= side)
        return first.copy();
    return first.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

ThumbnailMaker::ThumbnailMaker(QObject *parent) : QObject(parent)
{
    // One at a time: a thumbnail is wanted while the pointer rests, not in bulk.
    m_pool.setMaxThreadCount(1);
}

ThumbnailMaker::~ThumbnailMaker()
{
    m_pool.clear();
    WaitForPool(m_pool);
}

QPixmap ThumbnailMaker::thumbnail(const Source &source)
{
    if (const QPixmap *made = m_cache.object(source.key))
        return *made;
    if (m_underWay.contains(source.key))
        return {};
    m_underWay.insert(source.key);
    StartOnPool(m_pool, [this, source] {
        const QByteArray bytes = source.builtIn >= 0
                                     ? TemplatePicture(source.builtIn)
                                     : ReadDroppedFile(source.path).value_or(QByteArray());
        const QImage image = MakeThumbnail(bytes);
        PostTo(this, [this, key = source.key, image] {
            m_underWay.remove(key);
            // A picture that cannot be shown small is shown as nothing, and asked for again
            // only after the cache forgot it.
            m_cache.insert(key, new QPixmap(QPixmap::fromImage(image)));
            emit made(key);
        });
    });
    return {};
}

} // namespace mimora
