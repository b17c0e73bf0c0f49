// The notice a save shows while it waits behind another workstation: nothing
// for a short wait, then a modal busy bar whose Cancel a real click reaches.
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "QtPrompter.h"
#include "Reachability.h"

using namespace kelvo;

class TestWaitNotice : public QObject {
    Q_OBJECT

private slots:
    void showsAfterAMomentAndCancels();
};

void TestWaitNotice::showsAfterAMomentAndCancels() {
    QWidget screen;
    screen.resize(800, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    QtPrompter prompter;
    std::unique_ptr<WaitNotice> notice = prompter.waitNotice(QStringLiteral("Waiting for another workstation…"));
    QVERIFY(notice->keepWaiting(0));
    QVERIFY(notice->keepWaiting(WaitNotice::kShowAfterMs - 1));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    QVERIFY(notice->keepWaiting(WaitNotice::kShowAfterMs));
    QProgressDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) != nullptr);
    QCOMPARE(dialog->objectName(), QStringLiteral("waitNotice"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Waiting for another workstation…"));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(kelvo::test::unreachableControls(dialog), QStringList());
    // The wait goes on until the person cancels.
    QVERIFY(notice->keepWaiting(WaitNotice::kShowAfterMs + 500));

    QPushButton* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!notice->keepWaiting(WaitNotice::kShowAfterMs + 600));

    // Gone with the wait.
    notice.reset();
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

QTEST_MAIN(TestWaitNotice)
#include "tst_waitnotice.moc"
