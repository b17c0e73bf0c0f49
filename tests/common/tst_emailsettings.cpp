/*
 * Checks how a resource's notification settings are read from, written to and removed from its
 * line-based file, and how a mailto address is built from a recipient, a copy address, a subject
 * and body lines. The file tests run against a Fixture of their own, so they share constants but
 * no files. A save is tested as a round trip: read() fills the fields and the image of the file's
 * lines, the fields are replaced, the image is put back, and write() merges the two. Failures come
 * back as a non-empty string, and a snapshot taken beforehand then shows that no file was touched.
 */
#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include "Fixture.h"
#include "core/DataDir.h"
#include "resources/EmailSettings.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kFile = QStringLiteral("labs/Lab A/emailsettings.res");
// What a save writes on a line that no setting uses and for which the file had no text.
const QString kSpare = QStringLiteral("------");

QStringList spares(int n) {
    return QStringList(n, kSpare);
}

// The settings a user might choose, none of them the initial ones.
EmailSettings chosen() {
    EmailSettings s;
    // The outer spaces are deliberate: they must reach the file and come back untrimmed.
    s.address = QStringLiteral(" mgr@school.org ");
    s.cc = QStringLiteral("office@school.org");
    s.subject = QStringLiteral("Lab & Cart");
    s.teacherName = false;
    s.dateScheduled = true;
    s.resourceName = false;
    s.timesScheduled = true;
    s.activityPlanned = false;
    s.helpRequested = true;
    s.schedulingRights = false;
    s.failOk = false;
    return s;
}

// Lines 1 to 9, 11 and 12 of chosen(), in file order; line 10 left out.
const QStringList kChosenHead{
    " mgr@school.org ", "office@school.org", "Lab & Cart", "Off", "On", "Off", "On", "Off", "On"};
const QStringList kChosenTail{"No Scheduling Rights", "Fail Cancel"};

}  // namespace

class TestEmailSettings : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesInitialValues();
    void firstSaveCreatesFullFile();
    void saveKeepsUnreadLines_data();
    void saveKeepsUnreadLines();
    void readComparesKeywordsExactly_data();
    void readComparesKeywordsExactly();
    void removeDeletesOnlyThatFile();
    void nameThatNamesNoFolderTouchesNothing_data();
    void nameThatNamesNoFolderTouchesNothing();
    void failedWriteIsReported();
    void mailtoAddress_data();
    void mailtoAddress();
};

// A missing file is no error: read() succeeds, resets what the caller passed in and does not
// create the file.
void TestEmailSettings::missingFileGivesInitialValues() {
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    EmailSettings s = chosen();
    // The flag and the image are set to stale values so that a read() which merely left the object
    // alone would fail the checks below.
    s.on = true;
    s.image = QStringList{"stale"};

    QCOMPARE(EmailSettingsFile::read(f.dir(), QStringLiteral("Lab A"), s), QString());

    QVERIFY(!s.on);
    QCOMPARE(s.address, QString());
    QCOMPARE(s.cc, QString());
    QCOMPARE(s.subject, QStringLiteral("Schedule Notification"));
    for (const bool detail :
         {s.teacherName, s.dateScheduled, s.resourceName, s.timesScheduled, s.activityPlanned, s.helpRequested})
        QVERIFY(detail);
    QVERIFY(s.schedulingRights);
    QVERIFY(s.failOk);
    QCOMPARE(s.image, QStringList());
    QVERIFY(!f.exists(kFile));
}

void TestEmailSettings::firstSaveCreatesFullFile() {
    Fixture f;
    // Puts the resource's folder in place, since write() reports an error when that folder is
    // missing.
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    EmailSettings s;
    QCOMPARE(EmailSettingsFile::read(f.dir(), QStringLiteral("Lab A"), s), QString());
    // chosen() returns a whole new object, so the image from read() has to be carried over by hand
    // before the save.
    const QStringList image = s.image;
    s = chosen();
    s.image = image;

    QCOMPARE(EmailSettingsFile::write(f.dir(), QStringLiteral("Lab A"), s), QString());

    QCOMPARE(f.read(kFile), kChosenHead + spares(1) + kChosenTail + spares(19));
    // The last line must end with CR LF too, which a comparison of lines might not show.
    QVERIFY(f.readBytes(kFile).endsWith("------\r\n"));

    EmailSettings back;
    QCOMPARE(EmailSettingsFile::read(f.dir(), QStringLiteral("Lab A"), back), QString());
    QVERIFY(back.on);
    QCOMPARE(back.address, s.address);
    QCOMPARE(back.cc, s.cc);
    QCOMPARE(back.subject, s.subject);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The values expected are those set in chosen().
    QCOMPARE((QList<bool>{back.teacherName, back.dateScheduled, back.resourceName, back.timesScheduled,
                          back.activityPlanned, back.helpRequested, back.schedulingRights, back.failOk}),
             (QList<bool>{false, true, false, true, false, true, false, false}));
}

void TestEmailSettings::saveKeepsUnreadLines_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("expected");

    QStringList full =
        QStringList{"a@b",     "",       "S", "On", "On", "On", "On", "On", "On", "kept note", "Scheduling Rights",
                    "Fail OK", "line 13"} +
        spares(17) + QStringList{"line 31"};
    QTest::newRow("31 lines, reserved lines hold text")
        << full
        << kChosenHead + QStringList{"kept note"} + kChosenTail + QStringList{"line 13"} + spares(17) +
               QStringList{"line 31"};
    QTest::newRow("lines past 31 are kept")
        << full + QStringList{"line 32"}
        << kChosenHead + QStringList{"kept note"} + kChosenTail + QStringList{"line 13"} + spares(17) +
               QStringList{"line 31", "line 32"};
    // A short file written elsewhere grows to the full length.
    QTest::newRow("short file") << QStringList{"a@b", "", "S", "On"}
                                << kChosenHead + spares(1) + kChosenTail + spares(19);
    // An empty file is saved just like a missing one, but reading it still turns the settings on,
    // as the test below checks.
    QTest::newRow("empty file") << QStringList{} << kChosenHead + spares(1) + kChosenTail + spares(19);
}

void TestEmailSettings::saveKeepsUnreadLines() {
    QFETCH(QStringList, file);
    QFETCH(QStringList, expected);
    Fixture f;
    f.write(kFile, file);
    EmailSettings s;
    QCOMPARE(EmailSettingsFile::read(f.dir(), QStringLiteral("Lab A"), s), QString());
    QVERIFY(s.on);
    const QStringList image = s.image;
    s = chosen();
    s.image = image;

    QCOMPARE(EmailSettingsFile::write(f.dir(), QStringLiteral("Lab A"), s), QString());

    QCOMPARE(f.read(kFile), expected);
}

// Keywords match by exact case and spacing, and whatever is not the "true" keyword reads as false.
void TestEmailSettings::readComparesKeywordsExactly_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QList<bool>>("flags");  // the six details, then rights, then fail OK

    const QStringList addresses{"a@b", "c@d", "Subject"};
    QTest::newRow("all on") << addresses + QStringList{"On",     "On", "On",   "On",
                                                       "On",     "On", kSpare, "Scheduling Rights",
                                                       "Fail OK"}
                            << QList<bool>{true, true, true, true, true, true, true, true};
    QTest::newRow("other spellings are off")
        << addresses + QStringList{"on", "ON", " On", "On ", "Yes", "Off", kSpare, "scheduling rights", "Fail Ok"}
        << QList<bool>{false, false, false, false, false, false, false, false};
    QTest::newRow("the other keywords") << addresses + QStringList{"Off",        "On", "Off",  "On",
                                                                   "Off",        "On", kSpare, "No Scheduling Rights",
                                                                   "Fail Cancel"}
                                        << QList<bool>{false, true, false, true, false, true, false, false};
    QTest::newRow("line 10 is not read")
        << addresses + QStringList{"On", "On", "On", "On", "On", "On", "Scheduling Rights", "Fail OK", "Fail OK"}
        << QList<bool>{true, true, true, true, true, true, false, true};
    // Lines absent from an existing file read as false, whereas a missing file gives true for all
    // eight flags.
    QTest::newRow("file too short") << addresses << QList<bool>{false, false, false, false, false, false, false, false};
}

void TestEmailSettings::readComparesKeywordsExactly() {
    QFETCH(QStringList, file);
    QFETCH(QList<bool>, flags);
    Fixture f;
    f.write(kFile, file);
    EmailSettings s;

    QCOMPARE(EmailSettingsFile::read(f.dir(), QStringLiteral("Lab A"), s), QString());

    QVERIFY(s.on);
    QCOMPARE(s.address, QStringLiteral("a@b"));
    QCOMPARE(s.cc, QStringLiteral("c@d"));
    QCOMPARE(s.subject, QStringLiteral("Subject"));
    QCOMPARE((QList<bool>{s.teacherName, s.dateScheduled, s.resourceName, s.timesScheduled, s.activityPlanned,
                          s.helpRequested, s.schedulingRights, s.failOk}),
             flags);
    // The image is the file exactly as read, not padded to 31 lines; the filling up happens on
    // saving.
    QCOMPARE(s.image, file);
}

void TestEmailSettings::removeDeletesOnlyThatFile() {
    Fixture f;
    f.write(kFile, {"a@b"});
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    // A file of the same name in another resource's folder, to show that the name given decides
    // which one goes.
    f.write(QStringLiteral("labs/Lab B/emailsettings.res"), {"c@d"});

    QCOMPARE(EmailSettingsFile::remove(f.dir(), QStringLiteral("Lab A")), QString());

    QVERIFY(!f.exists(kFile));
    QVERIFY(f.exists(QStringLiteral("labs/Lab A/labdata.res")));
    QVERIFY(f.exists(QStringLiteral("labs/Lab B/emailsettings.res")));
    // Removing what is not there is no error.
    QCOMPARE(EmailSettingsFile::remove(f.dir(), QStringLiteral("Lab A")), QString());
    // Even a missing folder counts as already removed.
    QCOMPARE(EmailSettingsFile::remove(f.dir(), QStringLiteral("No Such Lab")), QString());
}

// Joined to the labs folder, ".." would lead to the root's file, "." and the empty name to the one
// in labs itself, and "../resource" to a folder beside labs. The backslash row does the same where
// a backslash separates folders.
void TestEmailSettings::nameThatNamesNoFolderTouchesNothing_data() {
    QTest::addColumn<QString>("bareName");
    QTest::newRow("..") << "..";
    QTest::newRow(".") << ".";
    QTest::newRow("empty") << "";
    QTest::newRow("separator") << "../resource";
    QTest::newRow("backslash") << "..\\resource";
}

void TestEmailSettings::nameThatNamesNoFolderTouchesNothing() {
    QFETCH(QString, bareName);
    Fixture f;
    // Files a path built from the name would reach.
    f.write(QStringLiteral("emailsettings.res"), {"root"});
    f.write(QStringLiteral("labs/emailsettings.res"), {"labs"});
    f.write(QStringLiteral("resource/emailsettings.res"), {"resource"});
    const QStringList before = f.snapshot();

    EmailSettings s = chosen();
    const QString readError = EmailSettingsFile::read(f.dir(), bareName, s);
    QVERIFY(!readError.isEmpty());
    // A refused name must leave the settings off as well as give an error, so a caller that looks
    // at the flag alone does not act on them.
    QVERIFY(!s.on);
    QVERIFY(!EmailSettingsFile::write(f.dir(), bareName, chosen()).isEmpty());
    QVERIFY(!EmailSettingsFile::remove(f.dir(), bareName).isEmpty());

    // The snapshot covers all three calls at once: nothing overwritten, removed or newly made.
    QCOMPARE(f.snapshot(), before);
}

// write() does not make the resource's folder; it returns an error naming the file, in the
// platform's own separators, and leaves nothing behind.
void TestEmailSettings::failedWriteIsReported() {
    Fixture f;
    f.write(QStringLiteral("labs/lab names.res"), {"Lab A"});  // the resource's folder is missing
    const QStringList before = f.snapshot();

    const QString error = EmailSettingsFile::write(f.dir(), QStringLiteral("Lab A"), chosen());

    QVERIFY2(error.contains(QDir::toNativeSeparators(f.path(kFile))), qPrintable(error));
    QCOMPARE(f.snapshot(), before);
}

void TestEmailSettings::mailtoAddress_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QString>("exact");  // the whole address where it is worth spelling out

    QTest::newRow("plain") << "mgr@school.org"
                           << ""
                           << "Hi" << QStringList{"A"} << "mailto:mgr@school.org?CC=&Subject=Hi&Body=A%0D%0A";
    QTest::newRow("spaces and line breaks")
        << "mgr@school.org"
        << "office@school.org"
        << "Schedule Notification" << QStringList{"Scheduler Notification:", "----------------------", "", "Times"}
        << "mailto:mgr@school.org?CC=office%40school.org&Subject=Schedule%20Notification&Body=Scheduler%20Notification"
           "%3A%0D%0A----------------------%0D%0A%0D%0ATimes%0D%0A";
    // Bare, the body line "Body=evil&Subject=other" would add fields to the address, and the "?"
    // in the recipient would start the query too early.
    QTest::newRow("ampersand, question mark, equals")
        << "lab&cart?x=y@school.org"
        << "a=b&c@school.org"
        << "Lab & Cart? x=1&y=2" << QStringList{"Body=evil&Subject=other", "?"} << "";
    // The text "%0D%0A" must come back as those six characters, so its percent signs need encoding
    // themselves; otherwise it would decode to a line break.
    QTest::newRow("hash, percent, plus") << "mgr@school.org"
                                         << ""
                                         << "50% #1 + more" << QStringList{"%0D%0A is text", "a+b"} << "";
    QTest::newRow("not ASCII") << "mgr@school.org"
                               << ""
                               << "Café – Lab" << QStringList{"Müller"} << "";
    // No body lines give an empty Body, without even a line break, and empty fields still keep
    // their names.
    QTest::newRow("empty body") << "mgr@school.org"
                                << ""
                                << "" << QStringList{} << "mailto:mgr@school.org?CC=&Subject=&Body=";
}

void TestEmailSettings::mailtoAddress() {
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, subject);
    QFETCH(QStringList, body);
    QFETCH(QString, exact);

    // The qualifier is needed: inside this class the plain name finds the test slot, which takes
    // no arguments.
    const QString address = kelvo::mailtoAddress(to, cc, subject, body);

    if (!exact.isEmpty())
        QCOMPARE(address, exact);
    // Nothing a mail program would split the address at, or stop reading at, is left bare.
    QVERIFY(address.startsWith(QStringLiteral("mailto:")));
    // One "?" opens the query, two "&" part its three fields and three "=" follow their names. Any
    // more would have come unencoded from the input.
    QCOMPARE(address.count(u'?'), 1);
    QCOMPARE(address.count(u'&'), 2);
    QCOMPARE(address.count(u'='), 3);
    QVERIFY(address.indexOf(u'?') < address.indexOf(QStringLiteral("CC=")));
    // "#" would start a fragment, and some programs read "+" as a space, so both must be encoded
    // like spaces and line breaks.
    for (const QChar c : QStringLiteral(" #+\r\n"))
        QVERIFY2(!address.contains(c), qPrintable(address));

    // Strict mode rejects a malformed address, where the tolerant mode would repair it and hide
    // the mistake.
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(QUrl::FullyDecoded), to);
    const QList<QPair<QString, QString>> fields = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // Every body line ends with CR LF, the last included, so {"A"} becomes "A\r\n".
    QString expectedBody;
    for (const QString& line : body)
        expectedBody += line + QStringLiteral("\r\n");
    // Comparing the decoded list checks the order and number of the fields as well as their text.
    QCOMPARE(fields, (QList<QPair<QString, QString>>{{"CC", cc}, {"Subject", subject}, {"Body", expectedBody}}));
}

QTEST_GUILESS_MAIN(TestEmailSettings)
#include "tst_emailsettings.moc"
