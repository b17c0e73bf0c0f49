#include <QTest>
class Stub_tst_setuppolicies : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_setuppolicies)
#include "tst_setuppolicies.moc"
