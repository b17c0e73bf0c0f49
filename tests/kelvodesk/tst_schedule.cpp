#include <QTest>
class Stub_tst_schedule : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_schedule)
#include "tst_schedule.moc"
