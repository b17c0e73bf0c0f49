#include <QTest>
class Stub_tst_setupcalendar : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_setupcalendar)
#include "tst_setupcalendar.moc"
