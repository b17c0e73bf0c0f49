#include <QTest>
class Stub_tst_setuptimes : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_setuptimes)
#include "tst_setuptimes.moc"
