#include <QTest>
class Stub_tst_setuplabs : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_setuplabs)
#include "tst_setuplabs.moc"
