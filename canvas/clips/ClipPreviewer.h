#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace mimora {

/**
 * Decodes single frames of a clip for a preview, on a worker, one at a time: while one is
 * decoded, only the latest frame asked for waits, so dragging a slider never queues work. What
 * reads the frames is made, used and dropped on the worker, never on the UI thread.
 */
class ClipPreviewer : public QObject
{
    Q_OBJECT
public:
    /** Gives source frame `index`, or nullopt and why; called on the worker. */
    using FrameReader = std::function<std::optional<QImage>(int index, QString *problem)>;

    /** openReader makes the reader, on the worker, when the first frame is asked for. */
    explicit ClipPreviewer(std::function<FrameReader()> openReader, QObject *parent = nullptr);
    ~ClipPreviewer() override;

    /** Asks for source frame index; frameReady follows unless a later request came first. */
    void request(int index);

signals:
    void frameReady(int index, const QImage &frame);
    /** The clip stopped decoding; problem is a Chinese sentence part. */
    void failed(const QString &problem);

private:
    struct Shared;
    void startWorker();
    std::shared_ptr<Shared> m_shared;
};

/** Frames of a video file at size, its frames counted at frameRate per second. */
std::function<ClipPreviewer::FrameReader()> VideoFrameReader(QByteArray nativePath, QSize size,
                                                             double frameRate);

} // namespace mimora
