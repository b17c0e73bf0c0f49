#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "Accessibility.h"
#include "Reachability.h"
#include "ScreenCatalogue.h"

using namespace kelvo;
using namespace kelvo::test;

// Every screen of the catalogue, shown at two screen sizes: every control a
// user sees must be the widget under its own centre.

namespace {

void addScreens(const QList<QSize>& sizes) {
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < screenCases().size(); ++i)
        for (const QSize& s : sizes)
            QTest::addRow("%s, %dx%d", screenCases()[i].name, s.width(), s.height()) << i << s;
}

}  // namespace

class TestReachability : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsUnderItsOwnCentre_data();
    void everyControlIsUnderItsOwnCentre();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
};

void TestReachability::everyControlIsUnderItsOwnCentre_data() {
    addScreens({QSize(1024, 768), QSize(1440, 900)});
}

void TestReachability::everyControlIsUnderItsOwnCentre() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    ShownScreen s(index, size);
    QVERIFY(s.exposed);
    const QStringList covered = unreachableControls(s.screen.get());
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("; "))));
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

// What a screen reader announces for each control: never only its kind.
void TestReachability::everyControlHasAName_data() {
    addScreens({QSize(1024, 768)});
}

void TestReachability::everyControlHasAName() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    ShownScreen s(index, size);
    QVERIFY(s.exposed);
    const QStringList unnamed = unnamedControls(s.screen.get());
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QStringLiteral("%1 unnamed: %2").arg(unnamed.size()).arg(unnamed.join(QStringLiteral("; ")))));
}

void TestReachability::tabFollowsReadingOrder_data() {
    addScreens({QSize(1024, 768)});
}

// Tab from the control that has the keyboard when the screen opens, once
// round: every control that takes the keyboard by Tab is met once, and the
// walk never goes back up a column or back left along a row.
void TestReachability::tabFollowsReadingOrder() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    ShownScreen s(index, size);
    QVERIFY(s.exposed);
    s.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
    const TabWalk walk = walkTab(s.screen.get(), [&s] { return !s.app.prompter.messages.isEmpty(); });
    QVERIFY2(walk.problems.isEmpty(),
             qPrintable(walk.problems.join(QStringLiteral("; ")) + QStringLiteral(" (Tab met: ") +
                        walk.visited.join(QStringLiteral(", ")) + u')'));
}

void TestReachability::enterPressesTheFocusedButton_data() {
    addScreens({QSize(1024, 768)});
}

// On every window, a button reached by Tab is pressed by Enter as by the
// Space bar: full screens, and dialogs that keep Enter in a text box from
// pressing a button, included. Each button's own work is taken off it first:
// only the press is counted.
void TestReachability::enterPressesTheFocusedButton() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    ShownScreen s(index, size);
    QVERIFY(s.exposed);
    QList<QPushButton*> buttons;
    for (QPushButton* b : s.screen->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus))
            buttons << b;
    QVERIFY(!buttons.isEmpty());
    QStringList unpressed;
    for (QPushButton* b : buttons) {
        disconnect(b, &QPushButton::clicked, nullptr, nullptr);
        int presses = 0;
        connect(b, &QPushButton::clicked, b, [&presses] { ++presses; });
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        if (presses != 1)
            unpressed << QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->text());
        disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    }
    QVERIFY2(unpressed.isEmpty(), qPrintable(unpressed.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestReachability)
#include "tst_reachability.moc"
