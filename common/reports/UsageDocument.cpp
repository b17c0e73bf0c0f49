/*
 * Builds the memo form of the usage report from hours already gathered in a UsageStats::Run.
 * build() creates the document and a Writer that refers to it, writes the title, and then adds the
 * requested sections in a fixed order. The sections read the run through each resource's position
 * and the UsageReport sums, and share the document's current font and attributes, so each has to
 * set what it relies on. The run must have been gathered for the same resources and items
 * beforehand. write() then stores the finished document as RTF.
 */
#include "reports/UsageDocument.h"

#include <algorithm>

#include "core/DataDir.h"
#include "documents/RtfWriter.h"
#include "reports/ReportFormat.h"

namespace kelvo::UsageDocument {

using UsageReport::Item;
using UsageReport::Resource;

namespace {

const QString kTimes = QStringLiteral("Times New Roman");
const QString kCourier = QStringLiteral("Courier New");

// The attributes stay in force from one step to the next, as in a word
// processor: each step changes only what it names.
class Writer {
public:
    Writer(const UsageStats::Run& run, const QList<Resource>& ticked, ComposedDocument& doc)
        : m_run(run), m_ticked(ticked), m_doc(doc) {}

    void title(const Heading& h);
    void resourceLines(UsageReport::Items items);
    void comparison();
    void activityTotals();
    void activityByResource();
    void userTotals();

private:
    // Leaves bold and underline on, so callers switch them off before writing the value that
    // follows on the same line.
    void heading(const QString& text) { m_doc.font(kTimes, 12).bold().underline().text(text); }
    // Italics are for these notes only: the text after them is upright again.
    void note(const QString& text) { m_doc.italic().text(text).italic(false); }

    const UsageStats::Run& m_run;
    const QList<Resource>& m_ticked;
    ComposedDocument& m_doc;
};

void Writer::title(const Heading& h) {
    m_doc.font(kTimes, 20).bold().underline().text(QStringLiteral("Scheduled Resources Report"));
    m_doc.size(14).underline(false).newLine();
    m_doc.italic().text(h.schoolName).newLine();
    m_doc.size(12).italic(false);
    m_doc.text(ReportFormat::longDate(h.start) + QStringLiteral(" through ") + ReportFormat::longDate(h.end));
    m_doc.newLine(3);
}

// Runs for every report and writes nothing when neither item is chosen. With both, a resource's
// two lines stay together and one blank line follows the pair.
void Writer::resourceLines(UsageReport::Items items) {
    const bool total = items.testFlag(Item::TotalHours);
    const bool capacity = items.testFlag(Item::UsageVsCapacity);
    for (const Resource& r : m_ticked) {
        const qint64 usage = m_run.resourceHours(r.position);
        if (total) {
            heading(QStringLiteral("Total Scheduled Time for ") + r.name + u':');
            m_doc.bold(false).underline(false);
            m_doc.text(QStringLiteral("  ") + QString::number(usage) + QStringLiteral(" hours.")).newLine();
        }
        if (capacity) {
            const qint64 hours = m_run.resourceCapacity(r.position);
            heading(QStringLiteral("Usage vs. Capacity for ") + r.name + u':');
            m_doc.bold(false).underline(false);
            m_doc.text(QStringLiteral("  %1 / %2 hours (%3% capacity).")
                           .arg(usage)
                           .arg(hours)
                           .arg(UsageReport::capacityPercent(usage, hours)));
            m_doc.newLine();
        }
        if (total || capacity)
            m_doc.newLine();
    }
}

void Writer::comparison() {
    heading(QStringLiteral("Resource Usage Comparison:"));
    m_doc.newLine();
    m_doc.font(kCourier, 12).bold().underline(false);
    // The sum covers the ticked resources only, so the shares compare them with each other and not
    // with the whole school.
    const qint64 sum = UsageReport::usageSum(m_run, m_ticked);
    for (const Resource& r : m_ticked) {
        const qint64 usage = m_run.resourceHours(r.position);
        // The full bar is 50 signs, shared out by integer division: 30 of 120 hours gives 12 signs
        // and a share of 25, shown as "(25.%)".
        const qint64 bar = sum < 1 ? 0 : 50 * usage / sum;
        const double share = sum < 1 ? 0.0 : 100.0 * double(usage) / double(sum);
        // Zero is written out here because upToTwoDecimals() would give a lone point.
        const QString shown =
            share == 0 ? QStringLiteral("(0%)") : u'(' + ReportFormat::upToTwoDecimals(share) + QStringLiteral("%)");
        m_doc.text(comparisonLabel(r.name) + QString(qMax<qint64>(bar, 0), u'=') + shown).newLine();
    }
    m_doc.bold(false);
}

void Writer::activityTotals() {
    m_doc.newLine().font(kTimes, 12);
    if (!UsageReport::hasActivityInformation(m_run, m_ticked)) {
        note(kNoActivity);
        return;
    }
    const QStringList& names = m_run.activityNames();
    // A first pass over all activities is needed because each share depends on the grand total.
    // That total includes activities with a blank name, which are not listed below, so the printed
    // shares can add up to less than 100.
    QList<qint64> hours;
    qint64 grand = 0;
    for (int i = 0; i < names.size(); ++i) {
        hours << UsageReport::activityHours(m_run, m_ticked, i);
        grand += hours.last();
    }
    heading(QStringLiteral("Resource Activity Usage Totals:"));
    m_doc.newLine();
    for (int i = 0; i < names.size(); ++i) {
        if (hours[i] <= 0 || names[i].trimmed().isEmpty())
            continue;
        // Cannot divide by zero: an activity that gets here has hours of its own, and they are
        // part of the total.
        const double share = 100.0 * double(hours[i]) / double(grand);
        m_doc.font(kTimes, 12).bold(false).underline(false);
        m_doc.text(QStringLiteral("    ") + UsageReport::activityShown(names[i]) + QStringLiteral(":  ") +
                   QString::number(hours[i]) + QStringLiteral(" hours") + QStringLiteral(" (") +
                   ReportFormat::upToTwoDecimals(share) + QStringLiteral("%)"));
        m_doc.newLine();
    }
}

void Writer::activityByResource() {
    m_doc.newLine().font(kTimes, 12);
    if (!UsageReport::hasActivityInformation(m_run, m_ticked)) {
        note(kNoActivity);
        return;
    }
    const QStringList& names = m_run.activityNames();
    heading(QStringLiteral("Activity Usage by Resource:"));
    m_doc.newLine();
    for (const Resource& r : m_ticked) {
        m_doc.bold().underline(false).text(QStringLiteral("    ") + r.name + u':').newLine();
        m_doc.bold(false);
        // Shares here are of this resource's own activity hours, unlike in activityTotals(), where
        // they are of all ticked resources together. Zero is handled first, which also protects
        // the division below.
        const qint64 all = UsageReport::resourceActivityHours(m_run, r.position);
        if (all == 0) {
            m_doc.text(QStringLiteral("        No activity information collected for this resource...")).newLine();
            continue;
        }
        for (int i = 0; i < names.size(); ++i) {
            const qint64 hours = m_run.activityHours(i, r.position);
            if (hours <= 0 || names[i].trimmed().isEmpty())
                continue;
            const double share = 100.0 * double(hours) / double(all);
            m_doc.text(QStringLiteral("        ") + UsageReport::activityShown(names[i]) + QStringLiteral(": ") +
                       QString::number(hours) + QStringLiteral(" hours") + QStringLiteral(" (") +
                       ReportFormat::upToTwoDecimals(share) + QStringLiteral("%)"));
            m_doc.newLine();
        }
    }
}

void Writer::userTotals() {
    m_doc.newLine().font(kTimes, 12);
    const QStringList& names = m_run.userNames();
    if (names.isEmpty()) {
        note(kNoUsers);
        return;
    }
    QList<double> hours;
    double all = 0;
    for (int u = 0; u < names.size(); ++u) {
        hours << UsageReport::userHours(m_run, m_ticked, u);
        all += hours.last();
    }
    QStringList lines;
    for (int u = 0; u < names.size(); ++u) {
        // The label always ends up 25 characters wide, so the hours line up in the fixed-width
        // font. Four blanks, the name and the colon fit up to a name of 20 characters; a longer
        // name is cut to 20 and the colon put back.
        QString label = QStringLiteral("    ") + names[u] + u':';
        label = label.size() < 25 ? label.leftJustified(25, u' ') : label.left(24) + u':';
        // With no time at all there is nothing to share out: every user has 0 %.
        const double share = all == 0 ? 0.0 : 100.0 * hours[u] / all;
        // The test is on the unrounded share, so a user with very little time shows "(0.0%)" and
        // only one with none shows "(0%)".
        const QString shown = share == 0
                                  ? QStringLiteral(" (0%)")
                                  : QStringLiteral(" (") + ReportFormat::oneDecimal(share) + QStringLiteral("%)");
        lines << label + ReportFormat::oneDecimal(hours[u]) + QStringLiteral(" hours") + shown;
    }
    // Whole lines are sorted, and since each begins with the name, this orders them by user
    // without regard to case. Shares were worked out before, while the index still matched the
    // run's user list.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    heading(QStringLiteral("Teacher Usage Totals:"));
    m_doc.newLine();
    for (const QString& line : lines)
        m_doc.font(kCourier, 10).bold(false).underline(false).text(line).newLine();
}

}  // namespace

// A name of 17 characters gets its colon and one blank; one of 20 keeps its first 17 and a colon.
QString comparisonLabel(const QString& name) {
    if (name.size() < 18)
        return (name + u':').leftJustified(19, u' ');
    if (name.size() > 18)
        return name.left(17) + u':';
    return name;
}

// The order of the calls is the order on paper, whatever order the items were chosen in. The
// writer holds references only, so the run and the ticked list must outlive this call's work.
ComposedDocument build(const UsageStats::Run& run, const QList<Resource>& ticked, UsageReport::Items items,
                       const Heading& heading) {
    ComposedDocument doc;
    Writer w(run, ticked, doc);
    w.title(heading);
    w.resourceLines(items);
    if (items.testFlag(Item::UsageComparison))
        w.comparison();
    if (items.testFlag(Item::ActivityTotals))
        w.activityTotals();
    if (items.testFlag(Item::ActivityByResource))
        w.activityByResource();
    if (items.testFlag(Item::UserTotals))
        w.userTotals();
    return doc;
}

QString write(const DataDir& dir, const ComposedDocument& doc) {
    return writeRtf(dir.reportDocument(), doc);
}

}  // namespace kelvo::UsageDocument
