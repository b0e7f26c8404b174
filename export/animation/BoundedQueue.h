#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace mimora {

/**
 * Hands items from one thread to another, holding at most `capacity`: a producer that runs
 * ahead waits, so memory stays a few items whatever the number that pass through. Its lock is the
 * C++ library's, whose order ThreadSanitizer sees.
 */
template <typename T> class BoundedQueue
{
public:
    explicit BoundedQueue(int capacity) : m_capacity(capacity) {}

    /** Waits for room; false when the queue was stopped (the item is dropped). */
    bool push(T item)
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopped && int(m_items.size()) >= m_capacity)
            m_changed.wait(lock);
        if (m_stopped)
            return false;
        m_items.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }

    /** Waits for an item; nullopt once the queue is closed and empty, or stopped. */
    std::optional<T> pop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopped && !m_closed && m_items.empty())
            m_changed.wait(lock);
        if (m_stopped || m_items.empty())
            return std::nullopt;
        T item = std::move(m_items.front());
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }

    /** No more items will come: pop() gives what is left, then nullopt. */
    void close()
    {
        std::unique_lock lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    /** Ends the hand-over on both sides at once, dropping what is held. */
    void stop()
    {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_items.clear();
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    int m_capacity;
    bool m_closed = false;
    bool m_stopped = false;
};

} // namespace mimora
