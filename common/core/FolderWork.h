#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "core/WorkerThread.h"

namespace kelvo {

// Runs many small file requests on several threads at once, as a network
// client keeps several requests in flight, and spreads them over folders: a
// file server may answer the requests within one folder one at a time while
// it answers requests in different folders together. So a thread takes next
// the task of the folder with the fewest tasks running, and each folder has
// no more running than its share of the threads: threads piled on one
// folder would only wait for each other. A task may add tasks (a folder's
// listing adds the look at each file it chose).
//
// The tasks run on threads of their own: they touch no widgets and share
// nothing unguarded. On a local disk the cost of the threads is small beside
// the files' own; a count of one runs every task on the calling thread.
class FolderWork {
public:
    using Task = std::function<void()>;

    // `folders` groups the tasks; `threads` is the most running at once.
    FolderWork(int folders, int threads);
    ~FolderWork();  // waits for every task
    FolderWork(const FolderWork&) = delete;
    FolderWork& operator=(const FolderWork&) = delete;

    // Safe from any thread, including a running task.
    void add(int folder, Task task);
    // Starts the threads (on the first call) and returns when every task,
    // including those added meanwhile, has run.
    void wait();

private:
    void run();
    // The next task to run, or false when nothing is left to run nor running.
    bool take(Task& task, int& folder);

    struct Folder {
        std::deque<Task> waiting;
        int running = 0;
    };
    std::vector<Folder> m_folders;
    int m_threads;
    int m_perFolder;  // the most tasks of one folder running at once
    bool m_started = false;
    int m_waiting = 0;
    int m_running = 0;
    int m_idle = 0;  // threads waiting for a task
    int m_next = 0;  // where the search for the least busy folder starts, taken in turn
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<WorkerThread> m_pool;
};

// The number of requests kept in flight against a file server. Beyond what
// the server can work on at once, more requests only queue there and make
// each answer later: on a share that spends processor time on every answer,
// 16 answered faster than 8, 32, 64 or 128, while 16 already hide the
// network's wait sixteen times over.
inline constexpr int kRequestsInFlight = 16;

}  // namespace kelvo
