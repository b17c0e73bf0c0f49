/*
 * Lays out the printed schedules day by day and then creates the day files found missing.
 * compose() walks the dates, writes a heading for each and loads every chosen resource;
 * resourceDay() formats one loaded day, taking each line from printedLine(). Dates with a missing
 * day file are only noted during the walk. Creating files has to stay after the loop, since any of
 * its early returns must leave the data directory as it was.
 */
#include "reports/ScheduleDocument.h"

#include <QLocale>

#include "core/DataDir.h"
#include "days/DayFile.h"
#include "reports/UsageStats.h"
#include "school/Calendar.h"

namespace kelvo::ScheduleDocument {

namespace {

const QString kTimes = QStringLiteral("Times New Roman");
const QString kCourier = QStringLiteral("Courier New");

void dateHeading(ComposedDocument& doc, const QDate& date, const QString& schoolName) {
    doc.font(kTimes, 18).plain().bold().underline().align(Alignment::Centre);
    doc.text(QStringLiteral("Schedules for ") + QLocale().toString(date, QLocale::LongFormat)).newLine();
    doc.size(14).underline(false).text(schoolName).newLine();
    doc.size(12).bold(false).align(Alignment::Left).newLine();
}

// Bold is set afresh for each line, so a recurring block does not make the next one bold. The
// recurring field is looked up by day type and block index, so the blocks must keep their order.
// The note explaining bold appears only when this day has such a block.
void resourceDay(ComposedDocument& doc, const QString& name, const LoadedDay& day, const Request& request) {
    doc.font(kTimes, 12).plain().bold().underline().align(Alignment::Left).text(name).newLine();
    doc.font(kCourier, request.paperSaver ? 8 : 12).underline(false);
    bool anyRecurring = false;
    for (int i = 0; i < day.blocks.size(); ++i) {
        const DayBlock& b = day.blocks[i];
        anyRecurring = anyRecurring || b.recurring();
        const QString field = b.recurring() ? day.record.entry(day.dayType, i) : QString();
        doc.bold(b.recurring()).text(printedLine(b, field, request.includeActivity)).newLine();
    }
    doc.newLine();
    if (anyRecurring)
        doc.bold(false).italic().text(kRecurringNote).italic(false).newLine(2);
}

}  // namespace

// A label of 8 characters gets 37 full stops; one of 45 or more is kept whole and pushes the
// holder to the right. The recurring field goes in untrimmed, unlike the holder and activity.
QString printedLine(const DayBlock& block, const QString& recurringField, bool includeActivity) {
    QString line = block.label;
    if (line.size() < kBaseWidth)
        line += QString(kBaseWidth - line.size(), u'.');
    if (block.recurring())
        line += recurringField;
    else
        line += block.isFree() ? kAvailable : block.holder.trimmed();
    const QString activity = block.activity.trimmed();
    if (includeActivity && !activity.isEmpty() && activity != kNoActivityChosen)
        line += QStringLiteral("  (") + activity + u')';
    return line;
}

Outcome compose(const DataDir& dir, const Request& request) {
    Outcome out;
    ComposedDocument& doc = out.document;
    // A reversed range is not an error: the outcome stays Ok with an empty document.
    if (request.from > request.to)
        return out;
    if (request.chosen.isEmpty()) {
        dateHeading(doc, request.from, request.schoolName);
        out.kind = Outcome::Kind::NothingChosen;
        out.message = kNothingChosen;
        return out;
    }
    // A rotating cycle counts its days over the calendar's inactive dates; a
    // calendar that cannot be read would put every rotating entry on the wrong
    // day. Weekly and plain schedules need no calendar, so only a rotating
    // resource being printed asks for it, once.
    bool calendarChecked = false;
    QList<QDate> missingDates;
    for (QDate d = request.from; d <= request.to; d = d.addDays(1)) {
        dateHeading(doc, d, request.schoolName);
        bool missing = false;
        for (const QString& name : request.chosen) {
            // Each resource's timetable is read afresh: a type set for the one
            // before says nothing about this one.
            const LoadedDay day = loadDay(dir, name, d);
            if (!day.error.isEmpty()) {
                // Assigning a whole new outcome also discards the pages composed so far, so a
                // failure on a late date leaves no partial document.
                out = Outcome{Outcome::Kind::Unreadable, day.error, {}, {}};
                return out;
            }
            if (!day.setUp) {
                out = Outcome{Outcome::Kind::TimeTypeNotSet, UsageStats::kTimeTypeNotSet, {}, {}};
                return out;
            }
            if (!calendarChecked && day.record.kind().trimmed() == u"rotating") {
                Calendar::CalendarData cal;
                if (QString err = Calendar::read(dir, cal); !err.isEmpty()) {
                    out = Outcome{Outcome::Kind::Unreadable, err, {}, {}};
                    return out;
                }
                calendarChecked = true;
            }
            // One resource without its file is enough to note the date, and the flag keeps the
            // date from being noted once per resource.
            missing = missing || day.dayFileMissing;
            resourceDay(doc, name, day, request);
        }
        if (missing)
            missingDates.append(d);
    }
    // Files are created for every listed resource, not just the chosen ones. Failures add up in
    // createErrors and do not stop the remaining dates.
    for (const QDate& d : missingDates)
        out.createErrors += DayFile::createMissing(dir, request.listed, d);
    return out;
}

}  // namespace kelvo::ScheduleDocument
