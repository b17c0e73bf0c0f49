/*
 * Runs the given work on a Qt thread from construction on, and waits for it on join, destruction
 * or move assignment.
 */
#include "core/WorkerThread.h"

namespace kelvo {

WorkerThread::WorkerThread(std::function<void()> work) : m_thread(QThread::create(std::move(work))) {
    m_thread->start();
}

WorkerThread::~WorkerThread() {
    join();
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept : m_thread(std::move(other.m_thread)) {}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        join();
        m_thread = std::move(other.m_thread);
    }
    return *this;
}

void WorkerThread::join() {
    if (!m_thread)
        return;
    m_thread->wait();
    // Leaves the holder empty, so a second join() returns at once and joinable() turns false.
    m_thread.reset();
}

}  // namespace kelvo
