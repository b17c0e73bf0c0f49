#include <QTest>
class Stub_tst_recurring : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_recurring)
#include "tst_recurring.moc"
