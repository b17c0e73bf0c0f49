#include <QTest>
class Stub_tst_emailsettings : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(Stub_tst_emailsettings)
#include "tst_emailsettings.moc"
