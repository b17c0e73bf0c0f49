#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "ScreenDriver.h"
#include "Main.h"
#include "Manage.h"
#include "RealInput.h"
#include "Settings.h"
#include "Title.h"

using namespace kelvo;
using namespace kelvo::test;

// The screens driven as a person drives them: clicks land where the pointer
// is, keys go to whatever has the keyboard, open lists included.

namespace {

const QDate kToday(2025, 3, 3);
const QString kDay = QStringLiteral("labs/Lab One/25-03-03.sch");

void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "Zed"});
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "Cart"});
    for (const char* lab : {"Lab One", "Cart"})
        f.write(QStringLiteral("labs/%1/labdata.res").arg(QLatin1String(lab)), {"local", "Periods", "45", "1", "6"});
}

void showFull(QWidget* screen) {
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->resize(1280, 800);
    screen->show();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

struct SignIn {
    explicit SignIn(Fixture& f) : app(f, kToday) {
        QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
        navigator.available = {Screen::Schedule};
        title = std::make_unique<Title>(app.ctx, navigator);
        showFull(title.get());
    }
    QComboBox* names() const { return find<QComboBox>(title.get(), "NameList"); }
    TestApp app;
    TestNavigator navigator;
    std::unique_ptr<Title> title;
};

struct Schedule {
    explicit Schedule(Fixture& f, const QString& user = QStringLiteral("Ann")) : app(f, kToday) {
        QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
        app.ctx.state.CurrentUser = user;
        main = std::make_unique<Main>(app.ctx);
        opened = main->open();
        showFull(main.get());
        main->afterShown();
    }
    QComboBox* resources() const { return find<QComboBox>(main.get(), "Combo1"); }
    QListWidget* list() const { return find<QListWidget>(main.get(), "List1"); }
    TestApp app;
    std::unique_ptr<Main> main;
    bool opened = false;
};

}  // namespace

class TestJourney : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void signInAndReserveWithTheMouse();
    void keysInAnOpenListStayInTheList_data();
    void keysInAnOpenListStayInTheList();
    void escapeStillLeavesWhenNoListIsOpen();
};

void TestJourney::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void TestJourney::signInAndReserveWithTheMouse() {
    Fixture f;
    writeSchool(f);
    f.write(kDay, {"Zed", "?", "--AVAILABLE--", "?"});

    // The teacher picks a name from the list and clicks "Login".
    SignIn signIn(f);
    QVERIFY(chooseInDropDown(signIn.names(), QStringLiteral("Ann")));
    QCOMPARE(signIn.names()->currentText(), QStringLiteral("Ann"));
    realClick(signIn.title.get(), "cmdLogin");
    QCOMPARE(signIn.navigator.opened, QList<Screen>{Screen::Schedule});
    QCOMPARE(signIn.app.ctx.state.CurrentUser, QStringLiteral("Ann"));

    // On the schedule screen: a resource from the drop-down, a tick, "Save Changes".
    Schedule s(f);
    QVERIFY(s.opened);
    QVERIFY(chooseInDropDown(s.resources(), QStringLiteral("Lab One")));
    auto* frame = find<QGroupBox>(s.main.get(), "Frame2");
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->title(), QStringLiteral("Lab One"));
    QCOMPARE(s.list()->count(), 6);

    clickCheckBox(s.list(), 1);
    QCOMPARE(s.list()->item(1)->checkState(), Qt::Checked);
    auto* save = find<QPushButton>(s.main.get(), "Command5");
    QVERIFY(save->isVisible());
    clickAt(save);
    QCOMPARE(f.read(kDay).mid(0, 4), (QStringList{"Zed", "?", "Ann", "?"}));
    QVERIFY(!save->isVisible());
    QCOMPARE(s.app.prompter.messages, QStringList{"Schedule saved."});
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

void TestJourney::keysInAnOpenListStayInTheList_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("key");
    QTest::newRow("sign-in, Esc") << "sign-in" << int(Qt::Key_Escape);
    QTest::newRow("sign-in, Enter") << "sign-in" << int(Qt::Key_Return);
    QTest::newRow("sign-in, keypad Enter") << "sign-in" << int(Qt::Key_Enter);
    QTest::newRow("schedule, Esc") << "schedule" << int(Qt::Key_Escape);
    QTest::newRow("schedule, Enter") << "schedule" << int(Qt::Key_Return);
}

void TestJourney::keysInAnOpenListStayInTheList() {
    QFETCH(QString, screen);
    QFETCH(int, key);
    Fixture f;
    writeSchool(f);
    const bool enter = key != Qt::Key_Escape;

    if (screen == u"sign-in") {
        SignIn s(f);
        QVERIFY(openDropDown(s.names()));
        pressKey(Qt::Key_Down);
        pressKey(key);
        // The list closed; Enter chose the highlighted name, and nobody signed in.
        QTRY_VERIFY(!s.names()->view()->isVisible());
        QCOMPARE(s.app.end.count, 0);
        QCOMPARE(s.navigator.opened, QList<Screen>());
        QCOMPARE(s.names()->currentIndex() >= 0, enter);
        QVERIFY(s.title->isVisible());
    } else {
        Schedule s(f);
        QSignalSpy left(s.main.get(), &Main::finished);
        QVERIFY(openDropDown(s.resources()));
        pressKey(Qt::Key_Down);
        pressKey(key);
        QTRY_VERIFY(!s.resources()->view()->isVisible());
        QCOMPARE(left.count(), 0);
        QVERIFY(s.main->isVisible());
        // Enter chose the resource, as a click on it would.
        QCOMPARE(find<QGroupBox>(s.main.get(), "Frame2")->isVisible(), enter);
    }
}

void TestJourney::escapeStillLeavesWhenNoListIsOpen() {
    Fixture f;
    writeSchool(f);
    {
        SignIn s(f);
        QVERIFY(chooseInDropDown(s.names(), QStringLiteral("Zed")));
        pressKey(Qt::Key_Escape);
        QCOMPARE(s.app.end.count, 1);
    }
    {
        SignIn s(f);
        QVERIFY(chooseInDropDown(s.names(), QStringLiteral("Zed")));
        pressKey(Qt::Key_Return);
        QCOMPARE(s.navigator.opened, QList<Screen>{Screen::Schedule});
        QCOMPARE(s.app.ctx.state.CurrentUser, QStringLiteral("Zed"));
    }
    {
        Schedule s(f);
        QSignalSpy left(s.main.get(), &Main::finished);
        QVERIFY(chooseInDropDown(s.resources(), QStringLiteral("Cart")));
        pressKey(Qt::Key_Escape);
        QCOMPARE(left.count(), 1);
    }
    {
        TestApp app(f, kToday);
        TestNavigator navigator;
        Manage manage(app.ctx, navigator);
        showFull(&manage);
        pressKey(Qt::Key_Escape);
        QCOMPARE(navigator.opened, QList<Screen>{Screen::SignIn});
    }
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
