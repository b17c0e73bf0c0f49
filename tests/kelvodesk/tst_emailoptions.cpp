#include <QTest>
class Stub_tst_emailoptions : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_emailoptions)
#include "tst_emailoptions.moc"
