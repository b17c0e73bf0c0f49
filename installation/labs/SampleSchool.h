#pragma once

#include <QString>

namespace kelvo {

class DataDir;

// Writes a small sample school into a data directory that has no resource list:
// resources of every time type, one of them locked, each with its folder and
// timetable. Existing files are never overwritten. Returns an error text naming
// the file that could not be written, or empty.
QString writeSampleSchool(const DataDir& dir);

}  // namespace kelvo
