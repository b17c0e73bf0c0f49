/*
 * Checks the sample data that writeSampleSchool puts into a data folder. Each test works in a
 * fixture of its own, passes a fixed date and looks at the files afterwards. The resource list
 * ties the data together: its entries lead to the folders, timetables and recurring records, and
 * once the list exists a further call leaves the folder as it was. An empty string from
 * writeSampleSchool means success, otherwise it is the error text.
 */
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTest>

#include "Fixture.h"
#include "SampleSchool.h"
#include "core/DataDir.h"
#include "recurring/RecurringRecord.h"

using namespace kelvo;

namespace {

const QString kList = QStringLiteral("labs/lab names.res");
// Fixed so that the Monday of its week, 3 March, can be checked as the first rotation day.
const QDate kToday(2025, 3, 5);  // a Wednesday

QString bareName(const QString& entry) {
    // The star is a mark in the list and not part of the folder name.
    return entry.startsWith(u'*') ? entry.mid(1) : entry;
}

}  // namespace

class TestSampleSchool : public QObject {
    Q_OBJECT

private slots:
    void writesResourcesOfEveryTimeType();
    void writesAWeeklyAndARotatingSchedule();
    void secondCallChangesNothing();
    void existingResourceListWritesNothing();
    void existingTimetablesAreKept();
    void unwritableLabsFolder();
};

void TestSampleSchool::writesResourcesOfEveryTimeType() {
    test::Fixture fx;
    QCOMPARE(writeSampleSchool(fx.dir(), kToday), QString());

    const QStringList entries = fx.read(kList);
    QVERIFY(!entries.isEmpty());
    QVERIFY2(std::any_of(entries.cbegin(), entries.cend(), [](const QString& e) { return e.startsWith(u'*'); }),
             qPrintable(entries.join(u'|')));
    // Looks at the raw bytes, so the last line too must end in a carriage return and line feed.
    QVERIFY(fx.readBytes(kList).endsWith("\r\n"));

    QSet<QString> timeTypes;
    for (const QString& entry : entries) {
        const QString name = bareName(entry);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(entry));
        QVERIFY2(QFileInfo(fx.path(QStringLiteral("labs/") + name)).isDir(), qPrintable(name));
        const QString timetable = QStringLiteral("labs/%1/labdata.res").arg(name);
        QVERIFY2(fx.exists(timetable), qPrintable(timetable));

        const QStringList lines = fx.read(timetable);
        QVERIFY2(lines.size() >= 3, qPrintable(timetable));
        const QString type = lines[1];
        timeTypes.insert(type);
        if (type == u"Custom") {
            // After the two leading lines a custom timetable holds pairs of name and minutes, so
            // the count must be even: six lines leave four, which is two periods.
            const qsizetype periods = lines.size() - 2;
            QVERIFY2(periods > 0 && periods % 2 == 0, qPrintable(lines.join(u'|')));
        }
    }
    // Set equality works both ways: each of the three types must occur, and no other may.
    QCOMPARE(timeTypes, (QSet<QString>{"Times", "Periods", "Custom"}));
}

void TestSampleSchool::writesAWeeklyAndARotatingSchedule() {
    test::Fixture fx;
    QCOMPARE(writeSampleSchool(fx.dir(), kToday), QString());

    QStringList kinds;
    for (const QString& entry : fx.read(kList)) {
        RecurringRecord r;
        // Having no record is not an error: load still returns an empty string, and exists() tells
        // the difference.
        QCOMPARE(RecurringRecord::load(fx.dir(), bareName(entry).trimmed(), r), QString());
        if (!r.exists())
            continue;
        kinds << r.kindTrimmed();
        QCOMPARE(fx.readBytes(QStringLiteral("labs/%1/newblocked.res").arg(bareName(entry))).size(),
                 RecurringRecord::kRecordSize);
        if (r.kindTrimmed() == u"rotating") {
            QCOMPARE(r.firstRotationDay(), QDate(2025, 3, 3));
            QVERIFY(r.cycleLength() >= 2 && r.cycleLength() <= 7);
        } else {
            QCOMPARE(r.cycleLength(), qint16(7));
        }
    }
    // Sorted because the order follows the resource list. The list keeps duplicates, so exactly
    // one resource must rotate and exactly one run weekly.
    kinds.sort();
    QCOMPARE(kinds, (QStringList{"rotating", "week"}));
}

void TestSampleSchool::secondCallChangesNothing() {
    test::Fixture fx;
    QCOMPARE(writeSampleSchool(fx.dir(), kToday), QString());
    const auto before = fx.snapshot();

    QCOMPARE(writeSampleSchool(fx.dir(), kToday), QString());

    QCOMPARE(fx.snapshot(), before);
}

void TestSampleSchool::existingResourceListWritesNothing() {
    test::Fixture fx;
    // Lab One gets no folder here, and the equal snapshots show that none is added: the list alone
    // decides.
    fx.write(kList, {QStringLiteral("Lab One")});
    const auto before = fx.snapshot();

    QCOMPARE(writeSampleSchool(fx.dir(), kToday), QString());

    QCOMPARE(fx.snapshot(), before);
}

void TestSampleSchool::existingTimetablesAreKept() {
    QStringList entries;
    {
        // A trial run supplies the names, so the test does not depend on which resources the
        // sample has.
        test::Fixture scratch;
        QCOMPARE(writeSampleSchool(scratch.dir(), kToday), QString());
        entries = scratch.read(kList);
    }
    QVERIFY(!entries.isEmpty());

    test::Fixture fx;
    const QByteArray mine("local\r\nTimes\r\n15\r\n9:00:00 AM\r\n10:00:00 AM\r\n");
    // Timetables without a list look like a first run that stopped halfway. The call must add the
    // list and leave these bytes alone.
    for (const QString& entry : entries)
        fx.writeBytes(QStringLiteral("labs/%1/labdata.res").arg(bareName(entry)), mine);

    QCOMPARE(writeSampleSchool(fx.dir(), kToday), QString());

    QCOMPARE(fx.read(kList), entries);
    for (const QString& entry : entries)
        QCOMPARE(fx.readBytes(QStringLiteral("labs/%1/labdata.res").arg(bareName(entry))), mine);
}

void TestSampleSchool::unwritableLabsFolder() {
    test::Fixture fx;
    // A file where the labs folder belongs: no resource folder can be made.
    fx.writeBytes(QStringLiteral("labs"), QByteArray("not a folder\r\n"));

    const QString error = writeSampleSchool(fx.dir(), kToday);

    QVERIFY2(error.contains(QDir::toNativeSeparators(fx.dir().labsFolder())), qPrintable(error));
    QCOMPARE(fx.readBytes(QStringLiteral("labs")), QByteArray("not a folder\r\n"));
}

QTEST_GUILESS_MAIN(TestSampleSchool)
#include "tst_sampleschool.moc"
