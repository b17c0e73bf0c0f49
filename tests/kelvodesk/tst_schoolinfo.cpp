#include <QTest>
class Stub_tst_schoolinfo : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_schoolinfo)
#include "tst_schoolinfo.moc"
