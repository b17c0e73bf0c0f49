/*
 * Opens the management screen over a made-up school and checks where its buttons stand, which
 * screen each button asks for, and that Escape and the password dialog work. A test writes the
 * school with a Fixture, then builds a ManageScreen, which loads the settings and creates the
 * form. Clicks and keys go in through the form, and the outcome is read from the navigator's list
 * of opened screens or, for the password, from the settings file.
 */
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "ManagementScreen.h"
#include "ModalDriver.h"
#include "ScreenDriver.h"
#include "users/PasswordRecord.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Every target in buttonsOpenTheirScreens_data is in this set. A new row there needs its screen
// here too, as a button whose screen is not offered is disabled.
const QSet<Screen> kBuilt{Screen::SignIn,         Screen::SchoolInfo,     Screen::Calendar,
                          Screen::SetupUsers,     Screen::SetupResources, Screen::EditTimetables,
                          Screen::RecurringTimes, Screen::Archive,        Screen::ReadinessCheck};

struct ManageScreen {
    explicit ManageScreen(const Fixture& f) : app(f) {
        app.navigator.available = kBuilt;
        // An empty string from load counts as success.
        QCOMPARE(app.ctx.install.load(f.path(QStringLiteral("kvinstall.ini"))), QString());
        form = std::make_unique<ManagementScreen>(app.ctx, app.navigator);
        // The unique_ptr owns the form. If closing it also deleted it, the pointer would delete it
        // a second time.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(form.get(), QLatin1String(name)); }
    // The test:: is needed, as this member hides the free function of the same name.
    void click(const QString& name) const { test::click(form.get(), name); }

    // Declared before the form that is built on it, so it is destroyed after the form.
    TestApp app;
    std::unique_ptr<ManagementScreen> form;
};

}  // namespace

class TestManage : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void buttonsInTwoColumns();
    void buttonsOpenTheirScreens_data();
    void buttonsOpenTheirScreens();
    void escapeReturnsToSignIn();
    void changeAdminPasswordOpensTheDialog();
};

// Runs after each test and each data row. It loops because one modal window can lie under another:
// closing the top one makes the next one active.
void TestManage::cleanup() {
    while (QWidget* w = QApplication::activeModalWidget())
        w->close();
}

void TestManage::buttonsInTwoColumns() {
    Fixture f;
    f.writeInstalled({"Ann"});
    ManageScreen s(f);
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Kelvo Management"));
    s.form->resize(1200, 800);
    s.form->show();

    const char* left[] = {"cmdSchoolInfo", "cmdCalendar", "cmdUsers", "cmdResources", "cmdTimetables", "cmdArchive"};
    const char* right[] = {"cmdRecurring", "cmdLimits", "cmdActivity", "cmdAdminPassword", "cmdReadiness"};
    // Two columns, row by row; "Return to Main" at the bottom right, below them.
    const QPushButton* first = s.button(left[0]);
    const QPushButton* second = s.button(right[0]);
    // right() is the last pixel inside the button, so even touching columns pass, but overlapping
    // ones do not.
    QVERIFY(second->x() > first->geometry().right());
    for (int i = 1; i < 6; ++i) {
        QCOMPARE(s.button(left[i])->x(), first->x());
        QVERIFY(s.button(left[i])->y() > s.button(left[i - 1])->geometry().bottom());
    }
    // The right column has five buttons to the left one's six, so cmdArchive has no partner in its
    // row.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(s.button(right[i])->x(), second->x());
        QCOMPARE(s.button(right[i])->y(), s.button(left[i])->y());
    }
    const QPushButton* ret = s.button("cmdReturn");
    QCOMPARE(ret->text(), QStringLiteral("Return to Main"));
    const QPoint centre = ret->mapTo(s.form.get(), ret->rect().center());
    // The window was sized 1200 by 800, so this asks for the right half and the lowest fifth,
    // below y = 640.
    QVERIFY(centre.x() > 600 && centre.y() > 800 * 4 / 5);
    QVERIFY(centre.y() > s.button(left[5])->mapTo(s.form.get(), QPoint(0, 0)).y());

    for (const char* name : {"cmdArchive", "cmdRecurring", "cmdReadiness"})
        QVERIFY2(s.button(name)->isEnabled(), name);

    // A screen the navigator does not offer: its button is disabled, no placeholder opens.
    s.app.navigator.available.remove(Screen::ReadinessCheck);
    // A second form, built after the screen was withdrawn from the offer.
    ManagementScreen without(s.app.ctx, s.app.navigator);
    QVERIFY(!find<QPushButton>(&without, QStringLiteral("cmdReadiness"))->isEnabled());
}

// The screen travels as an int and is cast back in the test. cmdAdminPassword has no row because
// it opens a dialog, which has a test of its own.
void TestManage::buttonsOpenTheirScreens_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("screen");
    QTest::newRow("school info") << "cmdSchoolInfo" << int(Screen::SchoolInfo);
    QTest::newRow("calendar") << "cmdCalendar" << int(Screen::Calendar);
    QTest::newRow("users") << "cmdUsers" << int(Screen::SetupUsers);
    QTest::newRow("resources") << "cmdResources" << int(Screen::SetupResources);
    QTest::newRow("timetables") << "cmdTimetables" << int(Screen::EditTimetables);
    QTest::newRow("archive") << "cmdArchive" << int(Screen::Archive);
    QTest::newRow("recurring times") << "cmdRecurring" << int(Screen::RecurringTimes);
    QTest::newRow("readiness check") << "cmdReadiness" << int(Screen::ReadinessCheck);
    QTest::newRow("return") << "cmdReturn" << int(Screen::SignIn);
}

void TestManage::buttonsOpenTheirScreens() {
    QFETCH(QString, button);
    QFETCH(int, screen);
    Fixture f;
    f.writeInstalled({"Ann"});
    ManageScreen s(f);
    s.click(button);
    // Comparing the whole list also catches a click that opens a second screen.
    QCOMPARE(s.app.navigator.opened, QList<Screen>{static_cast<Screen>(screen)});
}

void TestManage::escapeReturnsToSignIn() {
    Fixture f;
    f.writeInstalled({"Ann"});
    ManageScreen s(f);
    s.form->show();
    QApplication::setActiveWindow(s.form.get());
    // Qt lets a window's shortcuts act only while the window is active, so the key waits for that.
    QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
    QTest::keyClick(s.form.get(), Qt::Key_Escape);
    QCOMPARE(s.app.navigator.opened, QList<Screen>{Screen::SignIn});
}

void TestManage::changeAdminPasswordOpensTheDialog() {
    Fixture f;
    f.writeInstalled({"Ann"});
    ManageScreen s(f);
    QString caption;
    const auto fill = fillChangePassword(QStringLiteral("marigold"), QStringLiteral("tulip"), QStringLiteral("tulip"));
    ModalDriver driver;
    // Queued before the click, because a modal dialog keeps the click from returning until it is
    // closed.
    driver.then([&caption, fill](QWidget* w) {
        caption = w->windowTitle();
        fill(w);
    });
    s.click(QStringLiteral("cmdAdminPassword"));
    QVERIFY(driver.finished());
    QCOMPARE(caption, QStringLiteral("Change Password"));
    // Administrator mode: the new password's record is line 3 of the settings file.
    QVERIFY(PasswordRecord::verify(f.read(QStringLiteral("resource/kvdata.dat")).value(2), QStringLiteral("tulip")));
    // The dialog opens over the screen, without going through the navigator.
    QVERIFY(s.app.navigator.opened.isEmpty());
}

QTEST_MAIN(TestManage)
#include "tst_manage.moc"
