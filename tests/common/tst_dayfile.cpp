#include <QTest>
class Stub_tst_dayfile : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_dayfile)
#include "tst_dayfile.moc"
