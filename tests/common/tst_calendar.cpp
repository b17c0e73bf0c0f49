#include <QTest>
class Stub_tst_calendar : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_calendar)
#include "tst_calendar.moc"
