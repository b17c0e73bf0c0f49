#include <QTest>
class Stub_tst_reserve : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_reserve)
#include "tst_reserve.moc"
