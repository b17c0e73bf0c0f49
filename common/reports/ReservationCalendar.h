#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include "days/ReservationScan.h"

namespace kelvo {

// A user's reservations as an iCalendar file (RFC 5545), for the user's own
// calendar program to import.
//
// Each event's UID comes from the resource, the date and the first block, so
// exporting the same reservation again gives the same UID and the calendar
// program updates the event instead of adding a second one.
//
// Events with clock times are written in local time with the time zone's
// IANA name and a VTIMEZONE with its offset changes over the years covered,
// so a calendar program in any zone shows them at the school's hours. A zone
// without a name gives floating local times. Blocks without clock times
// (periods, custom blocks, a timetable that is not set up) are all-day events
// whose description names the blocks.
namespace ReservationCalendar {

inline const QString kDefaultFileName = QStringLiteral("My reservations.ics");

// A TEXT value escaped: backslash, semicolon, comma and line breaks.
QString escapeText(const QString& text);

// One content line, UTF-8, folded so no line exceeds 75 octets without its
// CRLF; a UTF-8 character is never split. Ends with CRLF.
QByteArray foldLine(const QString& line);

QString uidOf(const ReservationEvent& event);

// The whole file. `stamp` is the DTSTAMP of every event (the time of export).
QByteArray compose(const QList<ReservationEvent>& events, const QTimeZone& zone, const QDateTime& stamp);

}  // namespace ReservationCalendar

}  // namespace kelvo
