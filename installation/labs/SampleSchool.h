#pragma once

#include <QDate>
#include <QString>

namespace kelvo {

class DataDir;

// Writes a small sample school into a data directory that has no resource list:
// resources of every time type, one of them locked, each with its folder and
// timetable, and standing reservations on two of them (a weekly one, and a
// rotation starting in the week of `today`). Existing files are never
// overwritten. Returns an error text naming the file that could not be
// written, or empty.
[[nodiscard]] QString writeSampleSchool(const DataDir& dir, const QDate& today);

}  // namespace kelvo
