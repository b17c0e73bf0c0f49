#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "core/FileStamp.h"
#include "days/DayAssembly.h"

namespace kelvo {

class DataDir;

// The rules of the schedule monitor that need no window: what its menu offers,
// how a day is laid out in its list, and how the time is written.
namespace MonitorRules {

// The monitor's list is narrower than the scheduler's.
constexpr int kCaptionWidth = 30;
// The menu offers this many resources; later ones are not offered.
constexpr int kMenuResources = 20;

inline const QString kFreeMark = QStringLiteral("........");
inline const QString kDividerCaption = QStringLiteral("---");
inline const QString kNoResources = QStringLiteral("No Active Labs");
inline const QString kLabsError = QStringLiteral(
    "Error accessing labs. Make sure you have setup your resources and calendar in the scheduler before "
    "running Dayglass...");
inline const QString kTimeTypeError = QStringLiteral(
    "Time Type (Periods, Times, or Custom) is not set correctly for this lab. Please go to Lab "
    "Setup-->Timetables and set before using.");

// "hh:mm" on a 24-hour clock, except that an afternoon hour loses 12 and its
// leading zero: 14:05 is "2:05", 09:30 stays "09:30", 00:10 stays "00:10".
QString timeLabel(const QTime& time);

// The heading over the list: the date as "dddd, mmmm d, yyyy".
QString dayHeading(const QDate& date);

// What the icon's menu offers: the first resources in file order, and the
// divider's caption, which says so when there is no resource at all.
struct Menu {
    QStringList resources;
    QString divider;
};
Menu menuFor(const QStringList& resources);

// One block as the monitor lists it: the caption padded with full stops, then
// the recurring label, else the holder, else eight dots for a free block.
QString dayLine(const DayBlock& block);
QStringList dayLines(const QList<DayBlock>& blocks);

// What the monitor needs before it can show anything: the resources in file
// order (marker removed) and the school year with its inactive dates.
struct Start {
    QStringList resources;
    QDate firstDay;
    QDate lastDay;
    QList<QDate> inactive;
};
// False when the resource list or the calendar cannot be read, or the
// calendar's first two lines are not dates.
[[nodiscard]] bool readStart(const DataDir& dir, Start& out);

// The first day shown, in the calendar and the list alike: today, or the
// nearest day of the school year when today lies outside it.
QDate nearestSchoolDay(const QDate& today, const QDate& first, const QDate& last);

// One resource's day, read afresh from the shared files.
struct ShownDay {
    enum class Kind {
        Shown,       // lines hold the day
        NoFolder,    // the resource's folder is gone: nothing to show, nothing written
        NotSetUp,    // the timetable has no valid time type
        Unreadable,  // a file could not be read; error names it
    };
    Kind kind = Kind::Shown;
    QStringList lines;
    QString error;
};
// Lays out a resource's day. When its day file is missing, the empty day
// files of that date are made for every resource (never replacing one).
ShownDay layOut(const DataDir& dir, const QString& resource, const QDate& date, const QStringList& allResources);

// The files a shown day is made of, each as one look at it gives it: while
// none of them changed, the day need not be read and laid out again.
QList<FileStamp> inputsOf(const DataDir& dir, const QString& resource, const QDate& date);

}  // namespace MonitorRules

}  // namespace kelvo
