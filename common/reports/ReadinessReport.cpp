/*
 * Builds a printable summary of how ready one resource is for scheduling. gather() does the file
 * reading and fills a Facts, stopping at the first error; compose() then turns those facts into a
 * formatted document without needing the data folder. The small text functions between them each
 * settle one value, so wording and precedence are decided there and not in the layout. A missing
 * timetable or recurring schedule is a normal state and is reported in the document, not as an
 * error.
 */
#include "reports/ReadinessReport.h"

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "recurring/RecurringEditor.h"
#include "school/Calendar.h"
#include "school/Policies.h"
#include "school/Settings.h"
#include "users/Roster.h"

namespace kelvo::ReadinessReport {

namespace {

// Each listed line gives its last 20 columns to the entry, which leaves 25 for the block label.
constexpr int kBaseWidth = 45;
const QString kNotSet = QStringLiteral("NOT SET");
const QString kNotSetUp = QStringLiteral("NOT SETUP");
const QString kNoneSet = QStringLiteral("None set for this lab");
const QString kItemIndent = QStringLiteral("     ");
const QString kLineIndent = QStringLiteral("          -");

// `table` counts from 0, so table 0 is "Rotation Day 1". The kind is compared trimmed because one
// read from a file still has its padding, and any kind other than rotating gets weekday names.
QString dayName(const RecurringRecord& record, int table) {
    if (record.kindTrimmed() == RecurringEditing::kRotatingKind)
        return QStringLiteral("Rotation Day %1").arg(table + 1);
    return RecurringEditing::dayCaption(EditorKind::Weekly, table);
}

// Matches the whole label in any letter case: "CLOSED" is closed, "closed early" is not. The label
// must come already trimmed, as recurringEntry() returns it.
bool isClosed(const QString& label) {
    return label.compare(QStringLiteral("closed"), Qt::CaseInsensitive) == 0;
}

// Headings are 12 pt bold underlined; the value after them on the same line is plain.
void heading(ComposedDocument& doc, const QString& text) {
    doc.plain().bold().underline().text(text).plain();
}

QString dateOrNotSet(const QDate& date) {
    return date.isValid() ? Calendar::dateText(date) : kNotSet;
}

void recurringListing(ComposedDocument& doc, const Facts& f) {
    if (!f.recurring.exists()) {
        doc.text(kNoneSet);
        return;
    }
    bool any = false;
    // All seven tables, whatever the cycle length: entries left behind by a
    // shortened cycle still stand in the record and are shown.
    for (int d = 0; d < RecurringRecord::kDayTables; ++d) {
        // Lines are collected before anything is printed, so a day with nothing to list gets no
        // heading either.
        QStringList lines;
        for (int i = 0; i < f.blocks.size(); ++i) {
            // The trimmed label serves the comparison, while the line below prints the full
            // 20-character field. A timetable may have more than 51 blocks: entryCounts() is false
            // for those beyond the record, so they are skipped.
            if (!f.recurring.entryCounts(d, i) || isClosed(f.recurring.recurringEntry(d, i)))
                continue;
            lines << listedLine(f.blocks[i].label, f.recurring.entry(d, i));
        }
        if (lines.isEmpty())
            continue;
        any = true;
        doc.text(kItemIndent).underline().text(dayName(f.recurring, d)).newLine().underline(false);
        for (const QString& line : lines)
            doc.text(kLineIndent + line).newLine();
        doc.newLine();
    }
    // Reached when a schedule exists but holds only empty or closed entries, or when the timetable
    // gave no blocks to match them with.
    if (!any)
        doc.text(kNoneSet);
}

}  // namespace

// The result is usable only when the returned text is empty; after an error `out` holds just what
// was filled before the failing step.
QString gather(const DataDir& dir, const QString& bareName, const QDate& firstDay, const QDate& lastDay, Facts& out) {
    out = Facts();
    out.resource = bareName;
    out.firstDay = firstDay;
    out.lastDay = lastDay;

    const ReadResult settings = readLines(dir.settingsFile());
    if (!settings.ok)
        return settings.missing ? QStringLiteral("The settings file %1 is missing.").arg(dir.settingsFile())
                                : settings.error;
    const SettingsValues values = Settings::derive(settings.lines, dir);
    out.schoolName = values.SchoolName;
    out.limitModeLine = Settings::line(settings.lines, SettingsLine::PendingLimitMode);
    out.limit =
        Settings::roundToInt16(Settings::numericValue(Settings::line(settings.lines, SettingsLine::PendingLimit)));
    out.activityLine = Settings::line(settings.lines, SettingsLine::ActivityReporting);

    QStringList roster;
    if (QString error = Roster::load(dir, roster); !error.isEmpty())
        return error;
    // Every line counts, blank ones too.
    out.enrolledUsers = static_cast<int>(roster.size());

    Timetable timetable;
    bool missing = false;
    // A missing timetable also brings an error text, so `missing` is what separates a resource not
    // set up yet from a file that could not be read.
    if (QString error = TimetableFile::read(dir, bareName, timetable, &missing); !error.isEmpty() && !missing)
        return error;
    // A timetable file shorter than two lines has stored no time type yet.
    out.timeTypeLine = timetable.lines.size() >= 2 ? timetable.lines.at(1) : kFillerLine;
    // Without a usable set of blocks the list stays empty from the reset above, and the report
    // goes on.
    if (const auto blocks = timeBlocks(timetable))
        out.blocks = *blocks;

    // A resource without a recurring file gives no error here; its record is of kind "none", which
    // recurringListing() shows as none set.
    if (QString error = RecurringRecord::load(dir, bareName, out.recurring); !error.isEmpty())
        return error;
    if (QString error = Policies::readList(dir.pendingExclusions(), out.pendingExclusions); !error.isEmpty())
        return error;
    if (QString error = Policies::readList(dir.usageExclusions(), out.activityExclusions); !error.isEmpty())
        return error;
    return {};
}

// A label "08:00" is filled with 40 dots to 45 characters, loses the last 20 and gets the entry in
// their place. A label longer than 45 is not shortened to that width: 50 characters keep their
// first 30 and the line stays 50 long.
QString listedLine(const QString& blockLabel, const QString& entryField) {
    QString base = blockLabel;
    if (base.size() < kBaseWidth)
        base += QString(kBaseWidth - base.size(), u'.');
    // The final `true` cuts an entry field that is too long, so the entry part is exactly 20
    // characters.
    return base.left(base.size() - RecurringRecord::kTextWidth) +
           entryField.leftJustified(RecurringRecord::kTextWidth, u' ', true);
}

// With a limit of 4 over all resources this gives "4 time blocks (Sum of pending time in all
// resources)". A mode line that matches no token leaves both parts empty, and the separating space
// is added in every case.
QString pendingLimitText(const Facts& f) {
    QString text;
    QString note;
    if (f.limitModeLine == Settings::token(Settings::LimitMode::None)) {
        text = QStringLiteral("None");
    } else if (f.limitModeLine == Settings::token(Settings::LimitMode::Total)) {
        text = QString::number(f.limit) + QStringLiteral(" time blocks");
        note = QStringLiteral("(Sum of pending time in all resources)");
    } else if (f.limitModeLine == Settings::token(Settings::LimitMode::PerResource)) {
        text = QString::number(f.limit) + QStringLiteral(" time blocks");
        note = QStringLiteral("(Pending time in this resource)");
    }
    // Comes after the mode so that an exclusion overrides it; the note is cleared too, or "None"
    // would still be followed by an explanation of a limit.
    if (Policies::listed(f.pendingExclusions, f.resource)) {
        text = QStringLiteral("None");
        note.clear();
    }
    return text + u' ' + note;
}

// An exclusion is looked for first and wins over whatever mode the settings hold. Blanks around
// the listed name and letter case are ignored.
QString activityText(const Facts& f) {
    for (const QString& line : f.activityExclusions)
        if (line.trimmed().compare(f.resource, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Disabled");
    switch (Settings::activityModeOf(f.activityLine)) {
        case Settings::ActivityMode::Required: return QStringLiteral("Required Activity Reporting");
        case Settings::ActivityMode::Voluntary: return QStringLiteral("Activity Reporting Enabled (Voluntary)");
        // Leaves the switch for the shared "Disabled" below, which also gives the function a
        // result for a value no case names.
        case Settings::ActivityMode::Off: break;
    }
    return QStringLiteral("Disabled");
}

// Sections appear in a fixed order, and a missing value is printed as a visible marker so that its
// heading never stands alone.
ComposedDocument compose(const Facts& f) {
    ComposedDocument doc;
    doc.font(QStringLiteral("Times New Roman"), 14).align(Alignment::Left).bold().underline();
    doc.text(QStringLiteral("Readiness Report for \"%1\"").arg(f.resource)).newLine(2);
    // Ends the 14-point title; heading() names no size of its own.
    doc.size(12);

    heading(doc, QStringLiteral("School Name: "));
    doc.text(kItemIndent + (f.schoolName.isEmpty() ? kNotSet : f.schoolName)).newLine(2);

    heading(doc, QStringLiteral("Calendar Start Date: "));
    doc.text(dateOrNotSet(f.firstDay)).newLine(2);
    heading(doc, QStringLiteral("Calendar End Date: "));
    doc.text(dateOrNotSet(f.lastDay)).newLine(2);

    heading(doc, QStringLiteral("Number of enrolled users: "));
    doc.text(QString::number(f.enrolledUsers)).newLine(2);

    heading(doc, QStringLiteral("Time Format for this Resource: "));
    // The filler line stands for a time type not chosen, whether gather() put it in for a short
    // timetable or the file's second line holds it.
    if (f.timeTypeLine == kFillerLine)
        doc.bold().colour(kRed).text(kNotSetUp).plain();
    else
        doc.text(f.timeTypeLine);
    doc.newLine(2);

    heading(doc, QStringLiteral("Recurring Scheduled Times for this Resource: "));
    doc.newLine();
    recurringListing(doc, f);
    doc.newLine(2);

    heading(doc, QStringLiteral("Pending Time Limit for this Resource: "));
    doc.text(pendingLimitText(f)).newLine(2);

    heading(doc, QStringLiteral("Activity Reporting for this Resource: "));
    doc.text(activityText(f)).newLine(3);
    return doc;
}

}  // namespace kelvo::ReadinessReport
