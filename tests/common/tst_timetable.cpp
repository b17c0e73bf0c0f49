/*
 * Checks how a resource's timetable gets from text lines to a laid-out day and back to disk.
 * TimetableFile::parse turns lines into a Timetable, and kelvo::timeBlocks turns that into blocks,
 * or into no value when the timetable is not set up. In the other direction composeFor and
 * composeScope prepare paths with their new lines in memory, and writeAll then puts them on disk.
 * File operations report failure as a message, so an empty string means success. Each test that
 * needs a disk makes its own Fixture, so the tests share no files.
 */
#include <QDir>
#include <QTest>

#include "Fixture.h"
#include "resources/ResourceList.h"
#include "resources/Timetable.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kLabA = QStringLiteral("Lab A");
const QString kLabAFile = QStringLiteral("labs/Lab A/labdata.res");

// Fills only the fields that the given type uses, apart from length, which is set for Custom as
// well. The expected lists in composeFor_data repeat these values, so a change here needs the same
// change there.
Timetable timetableOf(TimeType type) {
    Timetable t;
    t.scope = QStringLiteral("global");
    t.type = type;
    t.length = QStringLiteral("45");
    if (type == TimeType::Times) {
        t.start = QStringLiteral("8:30:00 AM");
        t.end = QStringLiteral("3:25:00 PM");
    } else if (type == TimeType::Periods) {
        t.start = QStringLiteral("0");
        t.end = QStringLiteral("8");
    } else {
        t.custom = {{QStringLiteral("Homeroom"), QStringLiteral("15")},
                    {QStringLiteral("Lunch"), QStringLiteral("40")}};
    }
    return t;
}

QStringList labels(const QList<TimeBlock>& blocks) {
    QStringList out;
    for (const TimeBlock& b : blocks)
        out << b.label;
    return out;
}

}  // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without that
// ending runs once for each row. QFETCH finds a column by its text, so both slots must use the
// same column names.
class TestTimetable : public QObject {
    Q_OBJECT
private slots:
    void clockText_data();
    void clockText();
    void timeBlocks_data();
    void timeBlocks();
    void customBlocksAndLengths();
    void writeKeepsLaterLinesForTimesAndPeriods();
    void composeFor_data();
    void composeFor();
    void composeForSeveralResources();
    void composeScopeOfTheOtherFiles();
    void readOrCreate_data();
    void readOrCreate();
    void resourceListEntries();
    void namesThatCannotNameAFolder_data();
    void namesThatCannotNameAFolder();
};

void TestTimetable::clockText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");  // -1: not a time
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");

    QTest::newRow("morning") << "8:30:00 AM" << 510 << "8:30"
                             << "8:30:00 AM";
    QTest::newRow("afternoon") << "3:25:00 PM" << 925 << "3:25"
                               << "3:25:00 PM";
    QTest::newRow("noon hour") << "12:05:00 PM" << 725 << "12:05"
                               << "12:05:00 PM";
    // Hour 12 with AM counts as hour 0, which gives 10 minutes after midnight; going back to text,
    // hour 0 is shown as 12 again.
    QTest::newRow("midnight hour") << "12:10:00 AM" << 10 << "12:10"
                                   << "12:10:00 AM";
    // Without AM or PM the hour is read on the 24-hour clock: 15 * 60 + 25 = 925, the same as 3:25
    // PM. Both texts made from it use the 12-hour clock.
    QTest::newRow("24-hour") << "15:25" << 925 << "3:25"
                             << "3:25:00 PM";
    // Seconds are dropped, not rounded: 59 seconds still give 19 * 60 + 5 = 1145, and the stored
    // text gets 00.
    QTest::newRow("seconds ignored, lower case") << "7:05:59 pm" << 1145 << "7:05"
                                                 << "7:05:00 PM";
    QTest::newRow("two-digit hour") << "09:00 AM" << 540 << "9:00"
                                    << "9:00:00 AM";
    QTest::newRow("filler") << "----------" << -1 << ""
                            << "";
    // With a PM mark the hour must fit the 12-hour clock, so 13 is refused here although 13:00
    // alone is a time.
    QTest::newRow("hour 13 with PM") << "13:00 PM" << -1 << ""
                                     << "";
    QTest::newRow("minutes 60") << "8:60" << -1 << ""
                                << "";
    QTest::newRow("hour 24") << "24:00" << -1 << ""
                             << "";
}

void TestTimetable::clockText() {
    QFETCH(QString, text);
    QFETCH(int, minutes);
    QFETCH(QString, label);
    QFETCH(QString, stored);

    const auto parsed = ClockText::parseMinutes(text);
    QCOMPARE(parsed.value_or(-1), minutes);
    // Rows that are not a time have no minutes to turn into text, so their last two columns are
    // not compared.
    if (minutes >= 0) {
        QCOMPARE(ClockText::label(minutes), label);
        QCOMPARE(ClockText::storedText(minutes), stored);
    }
}

// A Times or Periods file holds scope, type, length, start and end in its first five lines; a
// Custom file holds names and minutes in pairs from the third line on. The setUp column separates
// a timetable that yields no result from one that yields a day without blocks.
void TestTimetable::timeBlocks_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<bool>("setUp");
    QTest::addColumn<QStringList>("labels");

    // 8:30 AM to 3:25 PM is 415 minutes: 13 blocks of 30 make 390, and the last block is cut to
    // the remaining 25.
    QTest::newRow("times, worked example")
        << QStringList{"local", "Times", "30", "8:30:00 AM", "3:25:00 PM"} << true
        << QStringList{"8:30 - 9:00",   "9:00 - 9:30",   "9:30 - 10:00",  "10:00 - 10:30", "10:30 - 11:00",
                       "11:00 - 11:30", "11:30 - 12:00", "12:00 - 12:30", "12:30 - 1:00",  "1:00 - 1:30",
                       "1:30 - 2:00",   "2:00 - 2:30",   "2:30 - 3:00",   "3:00 - 3:25"};
    QTest::newRow("times across noon") << QStringList{"local", "Times", "30", "11:45:00 AM", "1:00:00 PM"} << true
                                       << QStringList{"11:45 - 12:15", "12:15 - 12:45", "12:45 - 1:00"};
    QTest::newRow("start equal to end") << QStringList{"local", "Times", "30", "9:00:00 AM", "9:00:00 AM"} << true
                                        << QStringList();
    QTest::newRow("start after end") << QStringList{"local", "Times", "30", "2:00:00 PM", "9:00:00 AM"} << true
                                     << QStringList();
    QTest::newRow("length larger than the day")
        << QStringList{"local", "Times", "600", "8:00:00 AM", "9:15:00 AM"} << true << QStringList{"8:00 - 9:15"};
    // This length does not fit a 32-bit integer. It must still act as a very long block that is
    // cut at the end of the day, not as an unusable length.
    QTest::newRow("length beyond any whole number")
        << QStringList{"local", "Times", "99999999999", "8:00:00 AM", "9:15:00 AM"} << true
        << QStringList{"8:00 - 9:15"};
    QTest::newRow("24-hour clock texts") << QStringList{"local", "Times", "60", "13:00", "15:00"} << true
                                         << QStringList{"1:00 - 2:00", "2:00 - 3:00"};
    // Both ends belong to the range, so 0 to 3 gives 4 periods.
    QTest::newRow("periods 0 to 3") << QStringList{"local", "Periods", "45", "0", "3"} << true
                                    << QStringList{"Period 0", "Period 1", "Period 2", "Period 3"};
    QTest::newRow("periods 5 to 4") << QStringList{"local", "Periods", "45", "5", "4"} << true << QStringList();
    QTest::newRow("custom") << QStringList{"global", "Custom", "Homeroom", "15", "Block A", "80"} << true
                            << QStringList{"Homeroom", "Block A"};
    QTest::newRow("new resource: fillers") << QStringList(15, "----------") << false << QStringList();
    QTest::newRow("type in other case") << QStringList{"local", "times", "30", "8:00:00 AM", "9:00:00 AM"} << false
                                        << QStringList();
    // With blocks of 0 minutes the start would never reach the end, so this length counts as not
    // set up.
    QTest::newRow("times with length 0") << QStringList{"local", "Times", "0", "8:00:00 AM", "9:00:00 AM"} << false
                                         << QStringList();
    QTest::newRow("times with unset start")
        << QStringList{"local", "Times", "30", "----------", "9:00:00 AM"} << false << QStringList();
    QTest::newRow("times with words") << QStringList{"local", "Times", "thirty", "8:00 AM", "9:00 AM"} << false
                                      << QStringList();
    QTest::newRow("periods with a huge range")
        << QStringList{"local", "Periods", "45", "1", "99999999"} << false << QStringList();
}

void TestTimetable::timeBlocks() {
    QFETCH(QStringList, file);
    QFETCH(bool, setUp);
    QFETCH(QStringList, labels);

    // The kelvo:: prefix is needed because the slot of the same name hides the free function
    // inside this class.
    const auto blocks = kelvo::timeBlocks(TimetableFile::parse(file));
    QCOMPARE(blocks.has_value(), setUp);
    if (blocks)
        QCOMPARE(::labels(*blocks), labels);
}

void TestTimetable::customBlocksAndLengths() {
    // After scope and type come Lunch with 40, a pair of fillers, Block B with 82.5, and a name
    // with no minutes after it. The filler pair is skipped without ending the list and the
    // unpaired name is dropped, which leaves 2.
    const Timetable t = TimetableFile::parse(
        {"local", "Custom", "Lunch", "40", "----------", "----------", "Block B", "82.5", "Dangling"});
    QCOMPARE(t.custom.size(), 2);
    const auto blocks = kelvo::timeBlocks(t);
    QVERIFY(blocks);
    QCOMPARE(labels(*blocks), (QStringList{"Lunch", "Block B"}));
    QCOMPARE(blocks->at(1).minutes, 82.5);

    // 8:00 to 9:20 is 80 minutes: a full block of 50 and a rest of 30. The last block reports its
    // real minutes, not the length in the file.
    const auto times = kelvo::timeBlocks(TimetableFile::parse({"local", "Times", "50", "8:00 AM", "9:20 AM"}));
    QCOMPARE(times->at(0).minutes, 50.0);
    QCOMPARE(times->at(1).minutes, 30.0);
}

// Times and Periods replace the first five lines and leave the rest alone, while Custom replaces
// the whole file. The sixth line here, 2, was the minutes of the old pair y and survives the
// change to Periods, because lines are kept by position and not by meaning.
void TestTimetable::writeKeepsLaterLinesForTimesAndPeriods() {
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"),
            {"global", "Custom", "x", "1", "y", "2", "kept seven", "kept eight"});
    Timetable t;
    t.scope = QStringLiteral("local");
    t.type = TimeType::Periods;
    t.length = QStringLiteral("45");
    t.start = QStringLiteral("0");
    t.end = QStringLiteral("8");
    QCOMPARE(TimetableFile::write(f.dir(), QStringLiteral("Lab A"), t), QString());
    QCOMPARE(f.read(QStringLiteral("labs/Lab A/labdata.res")),
             (QStringList{"local", "Periods", "45", "0", "8", "2", "kept seven", "kept eight"}));

    // The same object is reused, so length, start and end are still filled in. None of them may
    // reach the Custom file, and the lines kept by the first write must be gone.
    t.type = TimeType::Custom;
    t.custom = {{QStringLiteral("Only"), QStringLiteral("60")}};
    QCOMPARE(TimetableFile::write(f.dir(), QStringLiteral("Lab A"), t), QString());
    QCOMPARE(f.read(QStringLiteral("labs/Lab A/labdata.res")), (QStringList{"local", "Custom", "Only", "60"}));

    Timetable read;
    QCOMPARE(TimetableFile::read(f.dir(), QStringLiteral("Lab A"), read), QString());
    QCOMPARE(read.type, TimeType::Custom);
    bool missing = false;
    QVERIFY(!TimetableFile::read(f.dir(), QStringLiteral("Lab B"), read, &missing).isEmpty());
    QVERIFY(missing);
}

void TestTimetable::composeFor_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("expected");

    const QStringList tail{"line six", "----------", "line eight"};
    const QStringList oldHead{"local", "Custom", "x", "1", "y"};
    const QStringList times{"global", "Times", "45", "8:30:00 AM", "3:25:00 PM"};
    const QStringList periods{"global", "Periods", "45", "0", "8"};
    const QStringList custom{"global", "Custom", "Homeroom", "15", "Lunch", "40"};

    QTest::newRow("times keeps lines after 5") << int(TimeType::Times) << true << oldHead + tail << times + tail;
    QTest::newRow("periods keeps lines after 5") << int(TimeType::Periods) << true << oldHead + tail << periods + tail;
    // A Custom list has no fixed number of lines, so old lines left behind it would be read as
    // more pairs.
    QTest::newRow("custom is written anew") << int(TimeType::Custom) << true << oldHead + tail << custom;
    QTest::newRow("times over a new timetable")
        << int(TimeType::Times) << true << TimetableFile::newFile() << times + QStringList(10, "----------");
    // A file with fewer than five lines grows to five and gets no fillers behind them.
    QTest::newRow("times over a short file") << int(TimeType::Times) << true << QStringList{"local", "Times"} << times;
    QTest::newRow("periods over a missing file") << int(TimeType::Periods) << false << QStringList() << periods;
    QTest::newRow("custom over a missing file") << int(TimeType::Custom) << false << QStringList() << custom;
}

void TestTimetable::composeFor() {
    QFETCH(int, type);
    QFETCH(bool, exists);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, expected);
    Fixture f;
    if (exists)
        f.write(kLabAFile, existing);
    else
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Lab A"))));

    QList<TimetableFile::FileLines> files;
    QCOMPARE(TimetableFile::composeFor(f.dir(), {kLabA}, timetableOf(TimeType(type)), files), QString());
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].path, f.dir().timetableFile(kLabA));
    QCOMPARE(files[0].lines, expected);
    // Composing writes nothing.
    QCOMPARE(f.exists(kLabAFile), exists);

    // Writing is a separate step after composing, so a read error can surface before any file has
    // been changed.
    QCOMPARE(TimetableFile::writeAll(files), QString());
    QCOMPARE(f.read(kLabAFile), expected);
    const Timetable back = TimetableFile::parse(expected);
    QCOMPARE(int(back.type), type);
}

void TestTimetable::composeForSeveralResources() {
    Fixture f;
    f.write(kLabAFile, {"local", "Periods", "45", "1", "6", "kept"});
    f.write(QStringLiteral("labs/Lab B/labdata.res"), TimetableFile::newFile());
    // Unlike a missing file, which is composed from nothing, something that exists but cannot be
    // opened as a file must be reported; its lines must not be taken as empty.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Cart C/labdata.res"))));  // a folder where the file should be

    // Each resource's file keeps its own later lines; a name listed twice is one file.
    QList<TimetableFile::FileLines> files;
    const Timetable t = timetableOf(TimeType::Times);
    QCOMPARE(TimetableFile::composeFor(f.dir(), {kLabA, QStringLiteral("Lab B"), kLabA}, t, files), QString());
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].lines.mid(5), QStringList{"kept"});
    QCOMPARE(files[1].lines.mid(5), QStringList(10, "----------"));

    // A file that cannot be read is an error naming it.
    const QString error = TimetableFile::composeFor(f.dir(), {QStringLiteral("Cart C")}, t, files);
    QVERIFY2(error.contains(QStringLiteral("labdata.res")), qPrintable(error));
}

// composeScope changes only the first line of a file, and adds an entry only where that line has
// to change. It also looks at the entries already in files, so that it does not plan a second
// write for the same path.
void TestTimetable::composeScopeOfTheOtherFiles() {
    Fixture f;
    const QStringList times{"global", "Times", "30", "8:30:00 AM", "3:25:00 PM", "kept"};
    f.write(kLabAFile, times);
    f.write(QStringLiteral("labs/Lab B/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("labs/Lab C/labdata.res"), {"GLOBAL", "Custom", "Lunch", "30"});
    f.write(QStringLiteral("labs/Lab D/labdata.res"), {});
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Lab E"))));  // no timetable file

    // Lab C is planned before the call, while its file on disk still has another scope. The
    // planned entry decides, not the file.
    QList<TimetableFile::FileLines> files{{f.dir().timetableFile(QStringLiteral("Lab C")), {"local", "Custom"}}};
    const QStringList names{kLabA, "Lab B", "Lab C", "Lab D", "Lab E", ".."};
    QCOMPARE(TimetableFile::composeScope(f.dir(), names, QStringLiteral("local"), files), QString());

    // Only Lab A changes: Lab B is local already, Lab C is planned, Lab D is
    // empty, Lab E has no file and ".." names no folder.
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[1].path, f.dir().timetableFile(kLabA));
    QStringList expected = times;
    expected[0] = QStringLiteral("local");
    QCOMPARE(files[1].lines, expected);
}

void TestTimetable::readOrCreate_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<int>("type");

    QTest::newRow("missing file") << false << QStringList() << int(TimeType::NotSet);
    QTest::newRow("new timetable") << true << TimetableFile::newFile() << int(TimeType::NotSet);
    QTest::newRow("times") << true << QStringList{"local", "Times", "30", "8:30:00 AM", "3:25:00 PM"}
                           << int(TimeType::Times);
    // A file that exists but is empty reads as not set, and must not be filled with a new
    // timetable.
    QTest::newRow("empty file") << true << QStringList() << int(TimeType::NotSet);
}

void TestTimetable::readOrCreate() {
    QFETCH(bool, exists);
    QFETCH(QStringList, file);
    QFETCH(int, type);
    Fixture f;
    if (exists)
        f.write(kLabAFile, file);
    else
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Lab A"))));

    Timetable t;
    // Starts as the opposite of the wanted value, so the comparison passes only if readOrCreate
    // sets the flag in both cases.
    bool created = !exists;
    QCOMPARE(TimetableFile::readOrCreate(f.dir(), kLabA, t, &created), QString());
    QCOMPARE(created, !exists);
    QCOMPARE(int(t.type), type);
    // A missing file becomes a new timetable: 15 filler lines, with no time
    // type and no values set, so it lays out no day.
    QCOMPARE(f.read(kLabAFile), exists ? file : QStringList(15, "----------"));
    if (!exists) {
        QCOMPARE(t.lines, TimetableFile::newFile());
        QVERIFY(TimetableFile::isUnset(t.length));
        QVERIFY(!kelvo::timeBlocks(t));
    }
}

// Blank lines are skipped and blanks around an entry are trimmed. A leading * or + marks the entry
// as locked and is removed from bareName, and the rest is trimmed once more, so "* Cart " gives
// Cart.
void TestTimetable::resourceListEntries() {
    Fixture f;
    f.write(QStringLiteral("labs/lab names.res"), {"  Lab 1  ", "", "*Lab 2", "   ", "+Lab 3", "* Cart "});
    QList<ResourceEntry> entries;
    QCOMPARE(ResourceList::read(f.dir(), entries), QString());
    QStringList names;
    QList<bool> locked;
    for (const ResourceEntry& e : entries) {
        names << e.bareName;
        locked << e.locked;
    }
    QCOMPARE(names, (QStringList{"Lab 1", "Lab 2", "Lab 3", "Cart"}));
    QCOMPARE(locked, (QList<bool>{false, true, true, true}));
    // The entry field keeps the mark that bareName loses. Index 2 counts entries, not lines: +Lab
    // 3 is the fifth line of the file.
    QCOMPARE(entries[2].entry, QStringLiteral("+Lab 3"));
}

void TestTimetable::namesThatCannotNameAFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "..";
    QTest::newRow("current") << ".";
    QTest::newRow("slash") << "../resource";
    QTest::newRow("backslash") << "..\\resource";
    QTest::newRow("drive") << "C:stuff";
    QTest::newRow("empty") << "";
}

// Two ways of refusing are checked: the path functions give an empty path, and the file functions
// give a message. Nothing may be composed for such a name either, so files has to stay empty.
void TestTimetable::namesThatCannotNameAFolder() {
    QFETCH(QString, name);
    Fixture f;
    QCOMPARE(f.dir().resourceFolder(name), QString());
    QCOMPARE(f.dir().timetableFile(name), QString());
    QCOMPARE(f.dir().dayFile(name, QDate(2025, 3, 7)), QString());
    Timetable t;
    QVERIFY(!TimetableFile::read(f.dir(), name, t).isEmpty());
    QVERIFY(!TimetableFile::write(f.dir(), name, t).isEmpty());
    QVERIFY(!TimetableFile::readOrCreate(f.dir(), name, t).isEmpty());
    QVERIFY(!TimetableFile::writeNew(f.dir(), name).isEmpty());
    QList<TimetableFile::FileLines> files;
    QVERIFY(!TimetableFile::composeFor(f.dir(), {name}, t, files).isEmpty());
    QVERIFY(files.isEmpty());
    // An ordinary name still gives a path. The day file is named by two-digit year, month and day:
    // 7 March 2025 becomes 25-03-07.sch.
    QCOMPARE(f.dir().dayFile(QStringLiteral("Lab 1"), QDate(2025, 3, 7)),
             f.path(QStringLiteral("labs/Lab 1/25-03-07.sch")));
}

QTEST_GUILESS_MAIN(TestTimetable)
#include "tst_timetable.moc"
