// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace moravel {

// The threads that make the parts of a large output: one core is left to
// the thread that takes them, and more than a few only cost memory.
inline int partThreads()
{
    return std::clamp(QThread::idealThreadCount() - 1, 1, 6);
}

// Makes parts 0..count-1 with make(i, maker), several at once on other
// threads, and hands each to take(i) on the calling thread in order, once it
// is made. maker tells which thread makes the part, from 0 up to
// partThreads() (the calling thread), so that each may keep what it looks up
// from one part to the next. At
// most `ahead` parts wait made and not taken, so memory stays small. Where
// no thread can be started, each part is made on the calling thread. When
// take() returns false the rest is neither made nor taken, and false is
// returned.
template <typename Make, typename Take>
bool makeInOrder(size_t count, size_t ahead, const Make &make, const Take &take)
{
    std::mutex mutex;
    // Each waits for its own: the makers for room, the taker for its part.
    std::condition_variable room;
    std::condition_variable madeOne;
    std::vector<char> made(count, 0);
    size_t next = 0;
    size_t taken = 0;
    bool stop = false;
    const auto makeParts = [&](int maker) {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return stop || next == count || next < taken + ahead; });
                if (stop || next == count)
                    return;
                i = next++;
            }
            make(i, maker);
            bool awaited = false;
            {
                std::lock_guard lock(mutex);
                made[i] = 1;
                awaited = i == taken;
            }
            if (awaited)
                madeOne.notify_one();
        }
    };
    std::vector<std::thread> makers;
    try {
        for (int i = 0, n = count > 1 ? partThreads() : 0; i < n; ++i)
            makers.emplace_back(makeParts, i);
    } catch (const std::system_error &) {
        // As many as could be started.
    }
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        if (makers.empty()) {
            make(i, partThreads());
        } else {
            std::unique_lock lock(mutex);
            madeOne.wait(lock, [&] { return made[i] != 0; });
        }
        if (!take(i)) {
            ok = false;
            break;
        }
        {
            std::lock_guard lock(mutex);
            taken = i + 1;
        }
        room.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    room.notify_all();
    for (std::thread &t : makers)
        t.join();
    return ok;
}

} // namespace moravel
