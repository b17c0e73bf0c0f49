/*
 * Runs the archive dialog over a small made-up school and checks three things: the files left on
 * disk, the questions asked and the messages shown. A test first writes its files into a Fixture,
 * then builds a TestApp on a fixed day and the dialog on top of it. The prompter's answer has to
 * be set before Submit is pressed, because the dialog asks its question during that click.
 * Afterwards the prompter's lists and the file tree are compared with what was expected.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "ArchiveDialog.h"
#include "ArchiveDialogNames.h"
#include "Fixture.h"
#include "RealInput.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The cut-off the tests rely on. It equals the middle day file of writeSchool, so a test can tell
// "older than" from "up to and including".
const QDate kToday(2025, 3, 3);
const QString kList = QStringLiteral("labs/lab names.res");
const QString kComplete = QStringLiteral("Action complete");

// Two resources, one locked, each with a day file before, on and after today.
void writeSchool(const Fixture& f) {
    // The star is a mark in the list and no part of the name: the folder is labs/Cart and the
    // chooser shows "Cart". The blank line gives no entry in the chooser.
    f.write(kList, {"Lab One", "", "*Cart"});
    // File names are year-month-day with a two-digit year. Against 25-03-03, the file 25-02-28 is
    // older, 25-03-03 is the day itself and 25-03-04 is later, which makes six files for two
    // resources.
    for (const QString lab : {"Lab One", "Cart"})
        for (const QString day : {"25-02-28.sch", "25-03-03.sch", "25-03-04.sch"})
            f.write(QStringLiteral("labs/%1/%2").arg(lab, day), {"Ann", "?"});
}

// Callers use the result without a null check, so a missing control, or one of another type than
// T, must stop the run here.
template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Builds the expected date the way the questions show it, from the default locale, so no test is
// tied to one country's date order.
QString shortDate(const QDate& d) {
    return QLocale().toString(d, QLocale::ShortFormat);
}

}  // namespace

// Qt Test runs each private slot as a test, except the _data ones, which supply the rows for the
// slot they are named after. Every test makes its own Fixture, so none depends on files left by
// another.
class TestArchive : public QObject {
    Q_OBJECT
private slots:
    void opensWithAllSchedulesAndToday();
    void refusesToOpen_data();
    void refusesToOpen();
    void questionPerAction_data();
    void questionPerAction();
    void allSchedulesArchivesEveryResource();
    void restoreSaysWhatWasNeverArchived();
    void journeyDeletesOneResourceByClicks();
    void cancelChangesNothing();
};

// Checks the state before any input: "All Schedules" on row 0, then the resources in list order,
// Archive chosen and today's date set. It then switches the action and reads the caption after
// each change.
void TestArchive::opensWithAllSchedulesAndToday() {
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    ArchiveDialog form(app.ctx);
    QVERIFY(form.opened());
    QCOMPARE(form.windowTitle(), QStringLiteral("Archive Old Files"));
    auto* combo = child<QComboBox>(&form, ArchiveNames::kResourceChooser);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, (QStringList{"All Schedules", "Lab One", "Cart"}));
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(child<QRadioButton>(&form, ArchiveNames::kArchive)->isChecked());
    QCOMPARE(child<QDateEdit>(&form, ArchiveNames::kDate)->date(), kToday);
    auto* label = child<QLabel>(&form, ArchiveNames::kDateCaption);
    // The three captions differ in more than the verb: this one has a space after the dots and the
    // other two have none. The comparison is exact.
    QCOMPARE(label->text(), QStringLiteral("... schedule files older than:"));
    child<QRadioButton>(&form, ArchiveNames::kRestore)->setChecked(true);
    QCOMPARE(label->text(), QStringLiteral("...schedule files after:"));
    child<QRadioButton>(&form, ArchiveNames::kDelete)->setChecked(true);
    QCOMPARE(label->text(), QStringLiteral("...schedule files older than:"));
    QCOMPARE(app.prompter.messages, QStringList());
}

// The kind is a code read by refusesToOpen: 0 writes no list at all, 1 writes a list of blank
// lines, 2 puts a folder in its place. The flag tells which of two messages is due.
void TestArchive::refusesToOpen_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("sayNoResources");
    QTest::newRow("missing list") << 0 << true;
    QTest::newRow("only blank lines") << 1 << true;
    QTest::newRow("unreadable list") << 2 << false;
}

void TestArchive::refusesToOpen() {
    QFETCH(int, kind);
    QFETCH(bool, sayNoResources);
    Fixture f;
    if (kind == 1)
        f.write(kList, {"", "  "});
    if (kind == 2)
        QDir().mkpath(f.path(kList));  // a folder where the list should be
    // Taken before the application and the dialog exist, so the last check also catches anything
    // written while they are being built.
    const QStringList before = f.snapshot();
    TestApp app(f, kToday);
    ArchiveDialog form(app.ctx);
    QVERIFY(!form.opened());
    QCOMPARE(app.prompter.messages.size(), 1);
    // Having no resources gives a fixed sentence. For a list that cannot be read, just the file's
    // name is looked for, which leaves the rest of the wording free.
    if (sayNoResources)
        QCOMPARE(app.prompter.messages.first(),
                 QStringLiteral("You need to create some resources before you can do this."));
    else
        QVERIFY(app.prompter.messages.first().contains(QStringLiteral("lab names.res")));
    QCOMPARE(f.snapshot(), before);
}

void TestArchive::questionPerAction_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("question");
    const QString date = shortDate(kToday);
    QTest::newRow("archive") << ArchiveNames::kArchive
                             << "Are you sure you want to archive schedule files older than " + date + "?";
    QTest::newRow("delete") << ArchiveNames::kDelete
                            << "Are you sure you want to delete schedule files older than " + date + "?";
    QTest::newRow("restore") << ArchiveNames::kRestore
                             << "Are you sure you want to restore archived schedule files newer than " + date + "?";
}

void TestArchive::questionPerAction() {
    QFETCH(QString, option);
    QFETCH(QString, question);
    Fixture f;
    writeSchool(f);
    // An archived file later than today gives the restore row something it could move, so an
    // unchanged tree means more in that row too.
    f.write(QStringLiteral("labs/Cart/archived/25-03-10.sch"), {"Bob", "?"});
    const QStringList before = f.snapshot();
    TestApp app(f, kToday);
    ArchiveDialog form(app.ctx);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    child<QRadioButton>(&form, qPrintable(option))->setChecked(true);

    // No: the screen stays, nothing changes.
    app.prompter.answerYes(false);
    // The click runs the whole submit before it returns, so the question can be compared on the
    // next line without waiting.
    child<QPushButton>(&form, ArchiveNames::kSubmit)->click();
    QCOMPARE(app.prompter.questions, QStringList{question});
    QVERIFY(form.isVisible());
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(app.prompter.messages, QStringList());
    QCOMPARE(app.prompter.unexpected, QStringList());
}

// Leaves the chooser on row 0 and the action on Archive, so a plain Submit with Yes must handle
// both resources.
void TestArchive::allSchedulesArchivesEveryResource() {
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    ArchiveDialog form(app.ctx);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    app.prompter.answerYes(true);
    child<QPushButton>(&form, ArchiveNames::kSubmit)->click();

    // Just 25-02-28 moves to the archived folder. The file of the chosen day stays, because "older
    // than" leaves out the day itself.
    for (const QString lab : {"Lab One", "Cart"}) {
        QVERIFY(f.exists(QStringLiteral("labs/%1/archived/25-02-28.sch").arg(lab)));
        QVERIFY(!f.exists(QStringLiteral("labs/%1/25-02-28.sch").arg(lab)));
        QVERIFY(f.exists(QStringLiteral("labs/%1/25-03-03.sch").arg(lab)));
        QVERIFY(f.exists(QStringLiteral("labs/%1/25-03-04.sch").arg(lab)));
    }
    // One closing message covers both resources; a message for each would make this list longer
    // and fail.
    QCOMPARE(app.prompter.messages, QStringList{kComplete});
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestArchive::restoreSaysWhatWasNeverArchived() {
    Fixture f;
    writeSchool(f);
    f.write(QStringLiteral("labs/Cart/archived/25-03-10.sch"), {"Bob", "?"});
    // A name that cannot be read as a date has to stay where it is and be reported, without
    // stopping the restore of 25-03-10 beside it.
    f.write(QStringLiteral("labs/Cart/archived/x.sch"), {});
    TestApp app(f, kToday);
    ArchiveDialog form(app.ctx);
    form.show();
    child<QRadioButton>(&form, ArchiveNames::kRestore)->setChecked(true);
    app.prompter.answerYes(true);
    child<QPushButton>(&form, ArchiveNames::kSubmit)->click();

    QCOMPARE(f.read(QStringLiteral("labs/Cart/25-03-10.sch")), (QStringList{"Bob", "?"}));
    // The order counts. Lab One has no archived files and gets its own message first; the closing
    // message then counts the one file left behind and gives its resource, name and reason.
    QCOMPARE(app.prompter.messages,
             (QStringList{"Archived files not found for Lab One.",
                          kComplete + "\n\n1 file was left where it was:\nCart, x.sch: its name is not a date"}));
    QVERIFY(!form.isVisible());
}

void TestArchive::journeyDeletesOneResourceByClicks() {
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    ArchiveDialog form(app.ctx);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(chooseInDropDown(child<QComboBox>(&form, ArchiveNames::kResourceChooser), QStringLiteral("Cart")));
    clickAt(child<QRadioButton>(&form, ArchiveNames::kDelete));
    QVERIFY(child<QRadioButton>(&form, ArchiveNames::kDelete)->isChecked());
    QCOMPARE(child<QLabel>(&form, ArchiveNames::kDateCaption)->text(), QStringLiteral("...schedule files older than:"));
    app.prompter.answerYes(true);
    clickAt(child<QPushButton>(&form, ArchiveNames::kSubmit));

    QCOMPARE(app.prompter.questions,
             QStringList{"Are you sure you want to delete schedule files older than " + shortDate(kToday) + "?"});
    // The delete must be limited by both date and resource: Cart loses its older file and keeps
    // today's, while Lab One keeps a file of the same old date. No archived folder may appear,
    // since deleting is not archiving.
    QVERIFY(!f.exists(QStringLiteral("labs/Cart/25-02-28.sch")));
    QVERIFY(f.exists(QStringLiteral("labs/Cart/25-03-03.sch")));
    QVERIFY(f.exists(QStringLiteral("labs/Lab One/25-02-28.sch")));
    QVERIFY(!f.exists(QStringLiteral("labs/Cart/archived")));
    QCOMPARE(app.prompter.messages, QStringList{kComplete});
    QTRY_VERIFY(!form.isVisible());
}

void TestArchive::cancelChangesNothing() {
    Fixture f;
    writeSchool(f);
    const QStringList before = f.snapshot();
    TestApp app(f, kToday);
    ArchiveDialog form(app.ctx);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Cancel must end the dialog as rejected without asking anything.
    clickAt(child<QPushButton>(&form, ArchiveNames::kCancel));
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(app.prompter.questions, QStringList());
}

// The moc include after this line is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
