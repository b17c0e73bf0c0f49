/*
 * Checks the composed iCalendar file from three sides: the folding of single lines, the reading of
 * an independent Python parser, and the listing of the khal calendar program. The parser and khal
 * tests share one path: sample() builds sorted reservations, groupIntoEvents() joins them, and
 * writeFile() composes them for a zone into a temporary folder. The outside program then prints
 * what it understood, which is compared as text with fixed rows. Where python3, its iCalendar
 * module or khal is absent the test is skipped, but a program that starts and then fails makes the
 * test fail. The UID test needs no outside program, as it composes twice in memory.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "core/TextFile.h"
#include "reports/ReservationCalendar.h"

using namespace kelvo;

// The calendar file of a user's reservations, read back by a real iCalendar
// parser and imported into a real calendar program.
class TestReservationCalendar : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and takes the slot of the same name with _data as
    // its table of rows, so the two names of a pair must change together.
    void folding_data();
    void folding();
    void parserReadsBack_data();
    void parserReadsBack();
    void sameReservationSameUid();
    void calendarProgramImports();
};

namespace {

// Holds the characters with a meaning of their own in iCalendar text values: comma, semicolon and
// backslash must be escaped in the file and come back plain. The double quotes need no escape
// there and must survive as they are.
const QString kOddResource = QStringLiteral("Lab \"A\", Room 3; East\\West");
// After the C++ escapes this is one backslash, the word "back", a real line break and "slash". The
// break must travel as an escape, because a raw one would end the content line.
const QString kOddActivity = QStringLiteral("Ünïcødé, Ärger; \"quoted\" \\ back\nslash");

// Start and length are minutes, the start counted from midnight: 9 * 60 + 30 with length 30 gives
// 570 to 600, which is 9:30 to 10:00.
Reservation timed(const QDate& date, const QString& resource, int block, int start, int length,
                  const QString& activity = {}) {
    Reservation r;
    r.date = date;
    r.resource = resource;
    r.block = block;
    r.label = QStringLiteral("block %1").arg(block);
    r.start = start;
    r.end = start + length;
    r.activity = activity;
    return r;
}

// Leaves start and end unset, which turns the reservation into an all-day event in the file.
Reservation untimed(const QDate& date, const QString& resource, int block, const QString& label) {
    Reservation r;
    r.date = date;
    r.resource = resource;
    r.block = block;
    r.label = label;
    return r;
}

// Reservations on both sides of the change to summer time in 2026 (29 March),
// odd names, a long activity, and blocks without a clock time.
QList<Reservation> sample() {
    // A Friday and the Monday after it, so that the same local time, 9:00, falls under two
    // different UTC offsets in Berlin.
    const QDate fri(2026, 3, 27);
    const QDate mon(2026, 3, 30);
    QList<Reservation> rs{
        timed(fri, QStringLiteral("Lab One"), 2, 9 * 60, 30, QStringLiteral("Art")),
        timed(fri, QStringLiteral("Lab One"), 3, 9 * 60 + 30, 30, QStringLiteral("Music")),
        timed(mon, QStringLiteral("Lab One"), 2, 9 * 60, 30),
        timed(mon, kOddResource, 0, 13 * 60, 45, kOddActivity),
        timed(mon, QStringLiteral("Cart"), 1, 14 * 60, 50, QString(80, QChar(0x00E9)) + QStringLiteral(" long")),
        untimed(mon, QStringLiteral("Gym"), 1, QStringLiteral("Period 2")),
        untimed(mon, QStringLiteral("Gym"), 2, QStringLiteral("Period 3")),
        untimed(mon, QStringLiteral("Room 9"), 0, QString()),
    };
    // The expected rows depend on this order. The eight reservations become six events, because
    // the two Friday blocks of Lab One join, and so do the two Gym periods.
    sortReservations(rs);
    return rs;
}

// The python reading; null when the parser is not installed (`why` says so).
std::optional<QStringList> readWithParser(const QString& file, QString& why) {
#ifdef Q_OS_WIN
    // The parser is a Debian program. Under Wine a Windows program can start
    // it but not wait for it, and a Windows workstation has no such parser;
    // the file's bytes do not depend on the platform, and the Linux run reads
    // them back.
    Q_UNUSED(file)
    why = QStringLiteral("the iCalendar parser is Debian's python3-icalendar, run by the Linux tests");
    // An empty optional means "skip the test"; a list, even one holding just an error text, means
    // "compare it".
    return std::nullopt;
#endif
    // Debian installs its Python modules for the system interpreter, so that one is tried first.
    // Another python3 found earlier on the PATH might not see the module.
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        why = QStringLiteral("python3 is not installed");
        return std::nullopt;
    }
    // The script's path comes from the build as a string literal. The calendar file is its one
    // argument, passed without a shell, so the blank in the file name needs no quoting.
    QProcess p;
    p.start(python, {QStringLiteral(KELVO_READ_ICS), file});
    if (!p.waitForFinished(60000)) {
        // Returned as a list and not as null, so that a parser that hangs or cannot start fails
        // the comparison instead of skipping the test. The text then shows up as the actual value.
        why = QStringLiteral("the parser did not finish");
        return QStringList{why};
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Exit code 3 is how the script reports that the iCalendar module is absent; its output gives
    // the reason, and the test is skipped with it.
    if (p.exitCode() == 3) {
        why = out + QStringLiteral(" (apt-get install python3-icalendar)");
        return std::nullopt;
    }
    // With another exit code the error output stands in for the events, so the failed comparison
    // prints it.
    if (p.exitCode() != 0)
        return QStringList{QString::fromUtf8(p.readAllStandardError())};
    return out.split(u'\n', Qt::SkipEmptyParts);
}

// Gives the path of the written file, or an empty string when writing failed, which callers must
// check. The fixed time stamp keeps the bytes the same from run to run. The file lives as long as
// the caller's tmp does.
QString writeFile(const QTemporaryDir& tmp, const QList<ReservationEvent>& events, const QTimeZone& zone) {
    const QString path = tmp.filePath(QStringLiteral("My reservations.ics"));
    const QByteArray bytes =
        ReservationCalendar::compose(events, zone, QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    const QString err = writeBytes(path, bytes);
    return err.isEmpty() ? path : QString();
}

}  // namespace

// Every physical line is at most 75 octets, holds whole UTF-8 characters,
// and unfolds to the line given.
void TestReservationCalendar::folding_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("short") << QStringLiteral("SUMMARY:Art");
    // "SUMMARY:" takes 8 octets, so 67 letters make exactly 75, the longest line allowed; the next
    // row, with 68, is one octet over.
    QTest::newRow("75 octets") << QStringLiteral("SUMMARY:") + QString(67, u'x');
    QTest::newRow("76 octets") << QStringLiteral("SUMMARY:") + QString(68, u'x');
    QTest::newRow("long ASCII") << QStringLiteral("DESCRIPTION:") + QString(300, u'y');
    QTest::newRow("two-octet letters across every cut") << QStringLiteral("SUMMARY:x") + QString(120, QChar(0x00E9));
    // The limit cannot be filled here: after the 8 octets of "SUMMARY:" 22 letters reach 74, and a
    // 23rd would end at 77. A continuation line holds its blank and 24 letters, 73 octets.
    QTest::newRow("three-octet letters") << QStringLiteral("SUMMARY:") + QString(90, QChar(0x65E5));
    // Each character is four octets in UTF-8 but two QChars in the string, so a fold that counted
    // QChars would go wrong. The 10 octets in front leave room for 16 of them, up to 74.
    QTest::newRow("four-octet characters")
        << QStringLiteral("SUMMARY:ab") + QString::fromUtf8("\xF0\x9F\x93\x85").repeated(40);
}

// Undoes the folding by hand: split at the line ends, drop the blank that opens each continuation
// line, and join the rest.
void TestReservationCalendar::folding() {
    QFETCH(QString, line);
    const QByteArray folded = ReservationCalendar::foldLine(line);
    QVERIFY(folded.endsWith("\r\n"));
    // The final CRLF is removed first, since splitting with it would leave an empty extra line
    // that fails the check for a leading blank.
    const QList<QByteArray> physical = folded.chopped(2).split('\n');
    QByteArray unfolded;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        QByteArray l = physical[i];
        // Splitting at LF leaves the CR on all pieces but the last, whose CRLF was already cut
        // off.
        if (l.endsWith('\r'))
            l.chop(1);
        // Measured before the leading blank is removed, because that blank counts towards the 75
        // octets.
        QVERIFY2(l.size() <= 75, l.constData());
        if (i > 0) {
            QVERIFY(l.startsWith(' '));
            l = l.mid(1);
        }
        QCOMPARE(QString::fromUtf8(l).toUtf8(), l);  // no character cut in two
        unfolded += l;
    }
    QCOMPARE(QString::fromUtf8(unfolded), line);
}

void TestReservationCalendar::parserReadsBack_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("events");  // start|end|summary|location, as the parser reads them

    // The reader prints a line break inside a value as \n.
    const QString odd = QString(kOddActivity).replace(u'\n', QStringLiteral("\\n"));
    // 80 two-octet letters and " long" are 165 octets, so the summary has to be folded in the file
    // and unfolded by the parser.
    const QString longActivity = QString(80, QChar(0x00E9)) + QStringLiteral(" long");
    // Friday's 9:00 is at +01:00 and Monday's at +02:00. An all-day event ends on the following
    // day, as iCalendar end dates are exclusive. Without an activity the resource name serves as
    // the summary.
    QTest::newRow("a zone with summer time")
        << QByteArray("Europe/Berlin")
        << QStringList{"2026-03-27T09:00:00+01:00|2026-03-27T10:00:00+01:00|Art, Music|Lab One",
                       "2026-03-30T09:00:00+02:00|2026-03-30T09:30:00+02:00|Lab One|Lab One",
                       "2026-03-30T13:00:00+02:00|2026-03-30T13:45:00+02:00|" + odd + "|" + kOddResource,
                       "2026-03-30T14:00:00+02:00|2026-03-30T14:50:00+02:00|" + longActivity + "|Cart",
                       "2026-03-30|2026-03-31|Gym|Gym",
                       "2026-03-30|2026-03-31|Room 9|Room 9"};
    // New York changed to summer time on 8 March 2026, so both days are at -04:00 and the European
    // change must leave no trace.
    QTest::newRow("a zone west of Greenwich")
        << QByteArray("America/New_York")
        << QStringList{"2026-03-27T09:00:00-04:00|2026-03-27T10:00:00-04:00|Art, Music|Lab One",
                       "2026-03-30T09:00:00-04:00|2026-03-30T09:30:00-04:00|Lab One|Lab One",
                       "2026-03-30T13:00:00-04:00|2026-03-30T13:45:00-04:00|" + odd + "|" + kOddResource,
                       "2026-03-30T14:00:00-04:00|2026-03-30T14:50:00-04:00|" + longActivity + "|Cart",
                       "2026-03-30|2026-03-31|Gym|Gym",
                       "2026-03-30|2026-03-31|Room 9|Room 9"};
    QTest::newRow("UTC") << QByteArray("UTC")
                         << QStringList{
                                "2026-03-27T09:00:00+00:00|2026-03-27T10:00:00+00:00|Art, Music|Lab One",
                                "2026-03-30T09:00:00+00:00|2026-03-30T09:30:00+00:00|Lab One|Lab One",
                                "2026-03-30T13:00:00+00:00|2026-03-30T13:45:00+00:00|" + odd + "|" + kOddResource,
                                "2026-03-30T14:00:00+00:00|2026-03-30T14:50:00+00:00|" + longActivity + "|Cart",
                                "2026-03-30|2026-03-31|Gym|Gym",
                                "2026-03-30|2026-03-31|Room 9|Room 9"};
}

void TestReservationCalendar::parserReadsBack() {
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, events);

    const QList<ReservationEvent> grouped = groupIntoEvents(sample());
    QTemporaryDir tmp;
    const QString path = writeFile(tmp, grouped, QTimeZone(zone));
    QVERIFY(!path.isEmpty());

    QString why;
    const std::optional<QStringList> read = readWithParser(path, why);
    if (!read)
        QSKIP(qPrintable(why));
    // The parser's lines, without the UID, which is checked against the events written.
    QStringList withoutUid;
    QStringList uids;
    for (const QString& l : *read) {
        // The parser prints five fields with the UID last. Section 0 to -2 keeps the first four,
        // and section -1 takes the UID.
        withoutUid << l.section(u'|', 0, -2);
        uids << l.section(u'|', -1);
    }
    QCOMPARE(withoutUid, events);
    QStringList written;
    for (const ReservationEvent& e : grouped)
        written << ReservationCalendar::uidOf(e);
    // Compared as lists, so the events must also stand in the file in the order in which they were
    // grouped.
    QCOMPARE(uids, written);

    // Line ends are CRLF throughout, and no line is longer than 75 octets.
    QFile f(path);
    // Opened without text mode, which on Windows would turn CRLF into LF and spoil the counts
    // below.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Splitting at LF leaves the CR on the line, so 75 octets of content allow a size of 76.
    for (const QByteArray& l : bytes.split('\n'))
        QVERIFY2(l.size() <= 76, l.constData());
}

// A calendar program updates an event it knows by its UID; so the same
// reservations exported again, later, give the same UIDs, and no two events
// of one file share one.
void TestReservationCalendar::sameReservationSameUid() {
    const QList<ReservationEvent> events = groupIntoEvents(sample());
    const QTimeZone zone("Europe/Berlin");
    // Composes the file with the given stamp and collects its UID lines in file order; trimming
    // takes off the CR.
    auto uids = [&](const QDateTime& stamp) {
        QStringList out;
        for (const QByteArray& l : ReservationCalendar::compose(events, zone, stamp).split('\n'))
            if (l.startsWith("UID:"))
                out << QString::fromUtf8(l.trimmed());
        return out;
    };
    const QStringList first = uids(QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    // One UID for each event; without this check two empty lists would pass as equal below.
    QCOMPARE(first.size(), events.size());
    // Only the stamp differs from the first run, so a UID that took in the time of the export
    // would fail here.
    QCOMPARE(uids(QDateTime(QDate(2026, 3, 20), QTime(17, 3), Qt::UTC)), first);
    QCOMPARE(QSet<QString>(first.cbegin(), first.cend()).size(), first.size());
}

// Imported into a calendar program set to UTC, each event shows at the
// moment its local time and zone name.
void TestReservationCalendar::calendarProgramImports() {
    const QString khal = QStandardPaths::findExecutable(QStringLiteral("khal"));
    if (khal.isEmpty())
        QSKIP("khal is not installed (apt-get install khal)");
    QTemporaryDir tmp;
    const QString path = writeFile(tmp, groupIntoEvents(sample()), QTimeZone("Europe/Berlin"));
    QVERIFY(!path.isEmpty());
    const QString config = tmp.filePath(QStringLiteral("khal.conf"));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("calendar"))));
    // arg() fills in %1 and %2 and leaves %H, %Y and the like alone, since they are not followed
    // by a digit, so khal receives its format codes unchanged. Both paths go into one call, so the
    // first is not searched for markers again.
    QVERIFY(
        writeBytes(config, QStringLiteral("[calendars]\n[[kelvo]]\npath = %1\ntype = calendar\n"
                                          "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                          "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                                          "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = UTC\n"
                                          "default_timezone = UTC\n[default]\ndefault_calendar = kelvo\n"
                                          "[sqlite]\npath = %2\n")
                               .arg(tmp.filePath(QStringLiteral("calendar")), tmp.filePath(QStringLiteral("khal.db")))
                               .toUtf8())
            .isEmpty());
    // Home and XDG folders point into the temporary folder, which keeps khal away from the
    // configuration and calendars of whoever runs the test. Error output is added when khal fails,
    // so that it appears in the comparison.
    auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), tmp.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.path());
        p.setProcessEnvironment(env);
        p.start(khal, QStringList{QStringLiteral("-c"), config} + args);
        if (!p.waitForFinished(120000))
            return QStringLiteral("khal did not finish");
        return QString::fromUtf8(p.readAllStandardOutput()) +
               (p.exitCode() != 0 ? QString::fromUtf8(p.readAllStandardError()) : QString());
    };
    // The result is not looked at here: an import that failed shows up as events absent from the
    // listing. Batch mode keeps khal from waiting for an answer.
    run({QStringLiteral("import"), QStringLiteral("--batch"), QStringLiteral("-a"), QStringLiteral("kelvo"), path});
    // The empty day format keeps day headings out of the listing, so that it holds the event lines
    // alone.
    const QString listed =
        run({QStringLiteral("list"), QStringLiteral("--format"), QStringLiteral("{start}|{end}|{title}|{location}"),
             QStringLiteral("--day-format"), QString(), QStringLiteral("2026-03-01"), QStringLiteral("2026-04-30")});
    // The expected times are Berlin times in UTC: 9:00 on Friday at +01:00 is 08:00, and 9:00 on
    // Monday at +02:00 is 07:00. khal shows an all-day event's end as its last day, hence
    // 2026-03-30 where the file says 2026-03-31.
    const QString longActivity = QString(80, QChar(0x00E9)) + QStringLiteral(" long");
    // khal lists the day's all-day events first.
    const QStringList expected{"2026-03-27 08:00|2026-03-27 09:00|Art, Music|Lab One",
                               "2026-03-30|2026-03-30|Gym|Gym",
                               "2026-03-30|2026-03-30|Room 9|Room 9",
                               "2026-03-30 07:00|2026-03-30 07:30|Lab One|Lab One",
                               "2026-03-30 11:00|2026-03-30 11:45|" + kOddActivity + "|" + kOddResource,
                               "2026-03-30 12:00|2026-03-30 12:50|" + longActivity + "|Cart"};
    // A line break in a summary is listed as one.
    QCOMPARE(listed.trimmed(), expected.join(u'\n'));
}

QTEST_GUILESS_MAIN(TestReservationCalendar)
#include "tst_reservationcalendar.moc"
