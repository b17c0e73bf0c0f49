/*
 * Writes a list of reservations out as iCalendar text. compose() first decides whether a named
 * zone is needed, then collects the content lines, unfolded and without line endings, in one list:
 * calendar header, zone block, one VEVENT per reservation. Only at the end does each line pass
 * through foldLine(), which turns it into UTF-8 and adds the CRLF. Free text has to go through
 * escapeText() before it joins the list, because a raw line break in it would otherwise end the
 * content line early.
 */
#include "reports/ReservationCalendar.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdlib>

namespace kelvo::ReservationCalendar {

namespace {

constexpr int kMaxOctets = 75;
constexpr int kDayMinutes = 24 * 60;

// Minutes count from midnight of the date, must not be negative and may run past the day's end:
// 1470 on September 3 is one day and 30 minutes, so the stamp reads September 4, 00:30.
QString localStamp(const QDate& date, int minutes) {
    const QDate d = date.addDays(minutes / kDayMinutes);
    const int m = minutes % kDayMinutes;
    return d.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("T%1%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0')) +
           QStringLiteral("00");
}

// The sign is split off before dividing, so -12600 gives "-0330". Seconds are written only when
// there are some: 3208 gives "+005328".
QString offsetText(int seconds) {
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int a = std::abs(seconds);
    QString text = QStringLiteral("%1%2%3")
                       .arg(sign)
                       .arg(a / 3600, 2, 10, QLatin1Char('0'))
                       .arg((a % 3600) / 60, 2, 10, QLatin1Char('0'));
    if (a % 60 != 0)
        text += QStringLiteral("%1").arg(a % 60, 2, 10, QLatin1Char('0'));
    return text;
}

// A parameter value with a colon, semicolon or comma must be quoted.
QString paramValue(const QString& value) {
    if (value.contains(u':') || value.contains(u';') || value.contains(u','))
        return QStringLiteral("\"") + QString(value).remove(u'"') + QStringLiteral("\"");
    return value;
}

// The zone's offset changes that matter to the dates covered: the one in
// force at the start and every one until the end.
void addTimeZone(QStringList& lines, const QTimeZone& zone, const QString& id, const QDate& first, const QDate& last) {
    // The window is in UTC while the event dates are local, and an event may end after midnight,
    // so it is widened at both ends.
    const QDateTime from(first.addDays(-1), QTime(0, 0), Qt::UTC);
    const QDateTime to(last.addDays(2), QTime(0, 0), Qt::UTC);
    QTimeZone::OffsetDataList changes;
    // The last change before the window supplies the offset for events that precede the first
    // change inside it.
    const QTimeZone::OffsetData before = zone.previousTransition(from);
    if (before.atUtc.isValid())
        changes << before;
    changes << zone.transitions(from, to);
    lines << QStringLiteral("BEGIN:VTIMEZONE") << QStringLiteral("TZID:") + id;
    // A zone without changes still needs one observance, so equal offsets from 1970 on describe
    // it.
    if (changes.isEmpty()) {
        const int offset = zone.offsetFromUtc(from);
        lines << QStringLiteral("BEGIN:STANDARD") << QStringLiteral("DTSTART:19700101T000000")
              << QStringLiteral("TZOFFSETFROM:") + offsetText(offset)
              << QStringLiteral("TZOFFSETTO:") + offsetText(offset) << QStringLiteral("END:STANDARD");
    }
    for (const QTimeZone::OffsetData& c : changes) {
        // One second before the change the old offset still holds. For Berlin's change at 01:00
        // UTC on March 31, 2024 this is 3600, so the onset reads 02:00 and the offsets +0100 and
        // +0200.
        const int fromOffset = zone.offsetFromUtc(c.atUtc.addSecs(-1));
        const QString kind = c.daylightTimeOffset != 0 ? QStringLiteral("DAYLIGHT") : QStringLiteral("STANDARD");
        // The onset is written in the local time in force before it.
        const QDateTime onset = c.atUtc.toUTC().addSecs(fromOffset);
        lines << QStringLiteral("BEGIN:") + kind
              << QStringLiteral("DTSTART:") + onset.toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
              << QStringLiteral("TZOFFSETFROM:") + offsetText(fromOffset)
              << QStringLiteral("TZOFFSETTO:") + offsetText(c.offsetFromUtc);
        if (!c.abbreviation.isEmpty())
            lines << QStringLiteral("TZNAME:") + escapeText(c.abbreviation);
        lines << QStringLiteral("END:") + kind;
    }
    lines << QStringLiteral("END:VTIMEZONE");
}

}  // namespace

// Works in a single pass, so the backslashes it adds are not escaped again. CRLF, a lone CR and a
// lone LF each become one \n sequence; the CR branch skips the LF that follows it.
QString escapeText(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray foldLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 70 * 3 + 2);
    qsizetype pos = 0;
    int room = kMaxOctets;
    // A line of exactly 75 bytes stays whole; 200 ASCII bytes split into 75, 74 and 51. The test
    // also guarantees that utf8[cut] exists. A character has at most three continuation bytes, so
    // backing up cannot return to pos and each round makes progress.
    while (utf8.size() - pos > room) {
        qsizetype cut = pos + room;
        // Back up to the first byte of a character: continuation bytes are 10xxxxxx.
        while (cut > pos && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        out += utf8.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = kMaxOctets - 1;  // the leading space counts
    }
    out += utf8.mid(pos);
    out += "\r\n";
    return out;
}

// A timed event gives its date and minute, such as 20240903T0815, and an untimed one its date and
// block, such as 20240903B2. A block whose start time changes therefore gets a new UID. Hashing
// the resource name keeps spaces and special characters out of the value, but a renamed resource
// counts as another one.
QString uidOf(const ReservationEvent& event) {
    const QString when =
        event.timed() ? localStamp(event.date, *event.start).left(13)
                      : event.date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("B%1").arg(event.firstBlock);
    const QByteArray resource =
        QCryptographicHash::hash(event.resource.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1-%2@kelvo.invalid").arg(when, QString::fromLatin1(resource));
}

QByteArray compose(const QList<ReservationEvent>& events, const QTimeZone& zone, const QDateTime& stamp) {
    const QString id = zone.isValid() ? QString::fromUtf8(zone.id()) : QString();
    // Zoned implies at least one timed event, which is what makes events.first() below valid; an
    // empty list skips the zone block.
    const bool zoned = !id.isEmpty() &&
                       std::any_of(events.cbegin(), events.cend(), [](const ReservationEvent& e) { return e.timed(); });
    QStringList lines{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                      QStringLiteral("PRODID:-//Kelvo//Kelvodesk//EN"), QStringLiteral("CALSCALE:GREGORIAN"),
                      QStringLiteral("METHOD:PUBLISH")};
    if (zoned) {
        QDate first = events.first().date, last = events.first().date;
        for (const ReservationEvent& e : events) {
            first = std::min(first, e.date);
            last = std::max(last, e.date);
        }
        addTimeZone(lines, zone, id, first, last);
    }
    const QString dtstamp = QStringLiteral("DTSTAMP:") + stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString tzParam = zoned ? QStringLiteral(";TZID=") + paramValue(id) : QString();
    for (const ReservationEvent& e : events) {
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:") + uidOf(e) << dtstamp;
        if (e.timed()) {
            // An end before the start is raised to the start, so an event has no negative length.
            lines << QStringLiteral("DTSTART") + tzParam + u':' + localStamp(e.date, *e.start)
                  << QStringLiteral("DTEND") + tzParam + u':' + localStamp(e.date, std::max(*e.end, *e.start));
        } else {
            // The end date of an all-day event is exclusive, so a one-day event ends on the
            // following day.
            lines << QStringLiteral("DTSTART;VALUE=DATE:") + e.date.toString(QStringLiteral("yyyyMMdd"))
                  << QStringLiteral("DTEND;VALUE=DATE:") + e.date.addDays(1).toString(QStringLiteral("yyyyMMdd"));
        }
        lines << QStringLiteral("SUMMARY:") + escapeText(e.summary())
              << QStringLiteral("LOCATION:") + escapeText(e.resource);
        QStringList labels = e.labels;
        // Blocks without a label would leave bare commas in the joined description.
        labels.removeAll(QString());
        if (!labels.isEmpty())
            lines << QStringLiteral("DESCRIPTION:") + escapeText(labels.join(QStringLiteral(", ")));
        else if (!e.timed())
            lines << QStringLiteral("DESCRIPTION:") + escapeText(QStringLiteral("Time unknown: the timetable of ") +
                                                                 e.resource + QStringLiteral(" is not set up."));
        lines << QStringLiteral("TRANSP:OPAQUE") << QStringLiteral("END:VEVENT");
    }
    lines << QStringLiteral("END:VCALENDAR");
    QByteArray out;
    for (const QString& l : lines)
        out += foldLine(l);
    return out;
}

}  // namespace kelvo::ReservationCalendar
