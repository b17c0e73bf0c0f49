#include <QTest>
class Stub_tst_timetable : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_timetable)
#include "tst_timetable.moc"
