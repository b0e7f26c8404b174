#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>

namespace mimora {

/** The longest side of a thumbnail. */
inline constexpr int kThumbnailSide = 160;

/** The first frame of a whole picture file, fitted into side × side (never enlarged); null when
 *  the bytes hold no readable picture. */
QImage MakeThumbnail(const QByteArray &picture, int side = kThumbnailSide);

/**
 * Thumbnails of the template list's pictures, made on a thread of their own and kept for the
 * ones shown last.
 */
class ThumbnailMaker : public QObject
{
    Q_OBJECT
public:
    /** A picture to show small: a built-in template by its index, or a file. */
    struct Source
    {
        QString key; // tells pictures apart in the cache
        int builtIn = -1;
        QString path;
    };

    explicit ThumbnailMaker(QObject *parent = nullptr);
    ~ThumbnailMaker() override;

    /** The thumbnail when it is made; otherwise a null pixmap, and made() follows (once). */
    QPixmap thumbnail(const Source &source);

signals:
    void made(const QString &key);

private:
    QThreadPool m_pool;
    QCache<QString, QPixmap> m_cache{64};
    QSet<QString> m_underWay;
};

} // namespace mimora
