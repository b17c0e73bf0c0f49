#include <QTest>
class Stub_tst_setupusers : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_setupusers)
#include "tst_setupusers.moc"
