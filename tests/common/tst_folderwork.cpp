/*
 * Drives FolderWork with tasks that count themselves and checks the counts once wait() has
 * returned. Each task raises a counter for its folder and one for the whole run, keeps the highest
 * values seen, marks its own id as run and lowers the counters again. The peaks are then held
 * against the folder's share and the thread count.
 */
#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/FolderWork.h"

using namespace kelvo;

class TestFolderWork : public QObject {
    Q_OBJECT

private slots:
    void everyTaskRunsOnceWithinItsFolderShare_data();
    void everyTaskRunsOnceWithinItsFolderShare();
};

void TestFolderWork::everyTaskRunsOnceWithinItsFolderShare_data() {
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("perFolder");  // tasks added before the work starts
    QTest::addColumn<int>("added");      // tasks each of those adds to its folder while running
    QTest::newRow("nothing to do") << 0 << 8 << 0 << 0;
    QTest::newRow("one thread: all on the caller") << 3 << 1 << 4 << 2;
    QTest::newRow("more folders than threads") << 40 << 8 << 3 << 0;
    QTest::newRow("more threads than folders") << 3 << 16 << 10 << 0;
    // As a scan's listings add the look at each file they chose.
    QTest::newRow("tasks adding tasks") << 12 << 32 << 1 << 25;
}

void TestFolderWork::everyTaskRunsOnceWithinItsFolderShare() {
    QFETCH(int, folders);
    QFETCH(int, threads);
    QFETCH(int, perFolder);
    QFETCH(int, added);
    // Threads divided by folders, rounded up: 16 threads over 3 folders give (16 + 2) / 3 = 6, and
    // 8 over 40 give 1. No folders would divide by zero, so that row takes 1.
    const int share = folders > 0 ? (threads + folders - 1) / folders : 1;
    const int total = folders * perFolder * (1 + added);

    std::vector<std::unique_ptr<std::atomic<int>>> runs;
    for (int i = 0; i < total; ++i)
        runs.push_back(std::make_unique<std::atomic<int>>(0));
    std::vector<std::unique_ptr<std::atomic<int>>> running;
    for (int f = 0; f < std::max(1, folders); ++f)
        running.push_back(std::make_unique<std::atomic<int>>(0));
    std::atomic<int> busiestFolder{0}, busiestOverall{0}, now{0};
    std::atomic<bool> offCaller{false};
    const std::thread::id caller = std::this_thread::get_id();

    FolderWork work(folders, threads);
    auto task = [&](int folder, int id) {
        const int inFolder = ++*running[folder];
        const int overall = ++now;
        // Raises the peak without a lock. A failed exchange reloads seen, so the loop ends once
        // this value is stored or another thread has stored one at least as high.
        for (int seen = busiestFolder; inFolder > seen && !busiestFolder.compare_exchange_weak(seen, inFolder);) {
        }
        for (int seen = busiestOverall; overall > seen && !busiestOverall.compare_exchange_weak(seen, overall);) {
        }
        if (std::this_thread::get_id() != caller)
            offCaller = true;
        ++*runs[id];
        std::this_thread::yield();  // lets other tasks overlap this one
        --now;
        --*running[folder];
    };
    int next = 0;
    for (int f = 0; f < folders; ++f)
        for (int k = 0; k < perFolder; ++k) {
            const int id = next;
            // Reserves a block of ids per task: with added = 2 the first task is 0, its children 1
            // and 2, and the next task 3.
            const int firstChild = next + 1;
            next += 1 + added;
            work.add(f, [&, f, id, firstChild] {
                // The children are added after task() returns, so the parent no longer counts as
                // running in its folder when they start. They copy f, c and firstChild, since the
                // loop variable and this closure may be gone by then.
                task(f, id);
                for (int c = 0; c < added; ++c)
                    work.add(f, [&, f, c, firstChild] { task(f, firstChild + c); });
            });
        }
    // Has to cover the tasks added by running tasks too: the checks below expect their counts, and
    // the closures refer to locals of this function.
    work.wait();

    for (int i = 0; i < total; ++i)
        QCOMPARE(runs[i]->load(), 1);
    QVERIFY2(busiestFolder <= share, qPrintable(QString::number(busiestFolder)));
    QVERIFY2(busiestOverall <= threads, qPrintable(QString::number(busiestOverall)));
    if (threads == 1)
        QVERIFY(!offCaller);
}

QTEST_GUILESS_MAIN(TestFolderWork)
#include "tst_folderwork.moc"
