#pragma once

#include <QThread>

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace kelvo {

// A thread for work beside the caller's, joined like std::thread but joined
// by its destructor too. Every thread of ours is one of Qt's: on Windows,
// built with MinGW-w64, a thread started by std::thread (or std::async) frees
// its thread-local storage before the thread-local objects of Qt's library
// are destroyed, and so crashes as it ends once it has matched a regular
// expression there, as every listing of a folder by name pattern does.
// Threads Qt starts end in the right order.
class WorkerThread {
public:
    WorkerThread() = default;
    explicit WorkerThread(std::function<void()> work);
    ~WorkerThread();
    WorkerThread(WorkerThread&& other) noexcept;
    // Joins the thread held before.
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool joinable() const { return m_thread != nullptr; }
    void join();

private:
    std::unique_ptr<QThread> m_thread;
};

// Runs `work` on a thread of its own, as std::async(std::launch::async) would,
// held by `thread` (which first joins the thread it held before).
template <class Work>
std::future<std::invoke_result_t<Work>> runBeside(WorkerThread& thread, Work work) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    auto result = task->get_future();
    thread = WorkerThread([task] { (*task)(); });
    return result;
}

}  // namespace kelvo
