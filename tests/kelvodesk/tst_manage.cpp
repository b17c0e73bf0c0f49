#include <QTest>
class Stub_tst_manage : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_manage)
#include "tst_manage.moc"
