#include <QDir>
#include <QTest>

#include <memory>

#include "DayLines.h"
#include "Fixture.h"
#include "days/PendingScan.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

class TestPendingScan : public QObject {
    Q_OBJECT

private slots:
    void init();

    void pendingScan();

private:
    std::unique_ptr<Fixture> m_fx;
};

void TestPendingScan::init() {
    m_fx = dayFixture();
    QVERIFY(QDir().mkpath(m_fx->path(labFile(kLab, QString()))));
}

void TestPendingScan::pendingScan() {
    const QDate today = kMonday;
    const QDate last(2025, 6, 30);
    // Two blocks today in Lab One (one written with blanks around the name), one on the last day in Cart.
    m_fx->write(dayPath(kLab, today), {"Ann", "?Art", "Mary Ann", "?Ann", "  Ann  ", "?", "--AVAILABLE--", "?"});
    m_fx->write(dayPath("Cart", last), {"--AVAILABLE--", "?", "Ann", "?Robotics"});
    // Out of range or no day file at all.
    m_fx->write(dayPath(kLab, today.addDays(-1)), {"Ann", "?"});
    m_fx->write(dayPath("Cart", last.addDays(1)), {"Ann", "?"});
    m_fx->write(labFile(kLab, "notes.txt"), {"Ann"});
    m_fx->write(labFile(kLab, "2025-03-04.sch"), {"Ann"});
    m_fx->write(labFile(kLab, "25-03-04.sch.bak"), {"Ann"});
    m_fx->write(dayPath("Gym", today), {"Mary Ann", "?", "Annie", "?"});

    const QStringList names{kLab, "Gym", "Cart", "Gone"};
    const PendingResult r = scanPending(m_fx->dir(), names, "Ann", today, last);
    QCOMPARE(r.counts, (QList<int>{2, 0, 1, 0}));
    QCOMPARE(r.total, 3);
    QCOMPARE(r.errors, QStringList());
    QCOMPARE(pendingPanelLines(names, r),
             (QStringList{kLab, longDate(today), "-------------", "Cart", longDate(last)}));

    // "Mary Ann" counts her own line only.
    const PendingResult mary = scanPending(m_fx->dir(), names, "Mary Ann", today, last);
    QCOMPARE(mary.counts, (QList<int>{1, 1, 0, 0}));
}

QTEST_GUILESS_MAIN(TestPendingScan)
#include "tst_pendingscan.moc"
