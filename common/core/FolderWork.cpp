#include "core/FolderWork.h"

#include <algorithm>
#include <utility>

namespace kelvo {

FolderWork::FolderWork(int folders, int threads)
    : m_folders(std::max(1, folders)), m_threads(std::max(1, threads)),
      m_perFolder((m_threads + int(m_folders.size()) - 1) / int(m_folders.size())) {}

FolderWork::~FolderWork() {
    wait();
}

void FolderWork::add(int folder, Task task) {
    std::lock_guard lock(m_mutex);
    m_folders[std::clamp(folder, 0, int(m_folders.size()) - 1)].waiting.push_back(std::move(task));
    ++m_waiting;
    // A thread more while every running one is busy and the limit allows:
    // as many threads as there is work for, and no more.
    if (m_started && m_waiting > m_idle && int(m_pool.size()) + 1 < m_threads)
        m_pool.emplace_back([this] { run(); });
    else
        m_changed.notify_one();
}

void FolderWork::wait() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            m_started = true;
            // The calling thread is one of them.
            const int extra = std::min(m_threads - 1, m_waiting - 1);
            for (int i = 0; i < extra; ++i)
                m_pool.emplace_back([this] { run(); });
        }
    }
    run();
    // Threads may still be starting when the last task ends: join them all,
    // including one added while joining the others.
    for (;;) {
        WorkerThread t;
        {
            std::lock_guard lock(m_mutex);
            auto it = std::find_if(m_pool.begin(), m_pool.end(), [](const WorkerThread& th) { return th.joinable(); });
            if (it == m_pool.end())
                return;
            t = std::move(*it);
        }
        t.join();
    }
}

bool FolderWork::take(Task& task, int& folder) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        int best = -1;
        if (m_waiting > 0) {
            const int n = int(m_folders.size());
            for (int k = 0; k < n; ++k) {
                const int f = (m_next + k) % n;
                const Folder& c = m_folders[f];
                if (!c.waiting.empty() && c.running < m_perFolder && (best < 0 || c.running < m_folders[best].running))
                    best = f;
            }
        }
        if (best >= 0) {
            m_next = (best + 1) % int(m_folders.size());
            task = std::move(m_folders[best].waiting.front());
            m_folders[best].waiting.pop_front();
            --m_waiting;
            ++m_folders[best].running;
            ++m_running;
            folder = best;
            return true;
        }
        if (m_running == 0) {
            m_changed.notify_all();
            return false;
        }
        // A running task may still add work, or free its folder's turn for
        // the work waiting there.
        ++m_idle;
        m_changed.wait(lock);
        --m_idle;
    }
}

void FolderWork::run() {
    Task task;
    int folder = 0;
    while (take(task, folder)) {
        task();
        task = nullptr;
        std::lock_guard lock(m_mutex);
        --m_folders[folder].running;
        --m_running;
        if (m_running == 0 && m_waiting == 0)
            m_changed.notify_all();
        else if (!m_folders[folder].waiting.empty() && m_idle > 0)
            m_changed.notify_one();  // this thread may take other work next
    }
}

}  // namespace kelvo
