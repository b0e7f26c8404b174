#pragma once

#include "canvas/loading/LoadedPicture.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace mimora {

/**
 * Runs the reading and decoding of a picture on a worker thread, one load at a time as far as
 * anyone can tell: a newer load supersedes an older one, whose result is dropped and which is
 * asked to stop.
 */
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    /** The work, run on a worker thread; it should return soon once cancelled turns true. */
    using Job = std::function<LoadResult(const std::atomic_bool &cancelled)>;
    /** What becomes of the result, run on this object's thread. */
    using Done = std::function<void(LoadResult)>;

    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override;

    /** Starts job; done gets its result unless a later start or cancel() came first. */
    void start(Job job, Done done);
    /** Drops the result of the load under way, if any, and asks it to stop. */
    void cancel();
    bool isBusy() const { return m_busy; }

signals:
    /** A load began while none ran, or the last one ended or was cancelled. */
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);

    // Workers post their results only while this object lives; its destructor waits for a
    // post under way and stops later ones.
    struct Lifeline
    {
        std::mutex mutex; // the C++ one, whose order ThreadSanitizer sees
        bool alive = true;
    };
    std::shared_ptr<Lifeline> m_lifeline = std::make_shared<Lifeline>();
    std::shared_ptr<std::atomic_bool> m_cancelled;
    quint64 m_generation = 0;
    bool m_busy = false;
};

} // namespace mimora
