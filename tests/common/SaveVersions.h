#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {
class DataDir;
}

namespace kelvo::test {

// Two versions of each file that a screen writes, each saved through the same
// writer the screens use. A save that is cut short must leave the version that
// was there before or the one being saved, never anything else.
enum class SavedFile { Day, ResourceList, Users, Settings, Recurring };

// The name a helper program is told on its command line, and back.
QString nameOf(SavedFile kind);
bool kindOf(const QString& name, SavedFile& kind);

// The files the save writes, relative to the data directory.
QStringList filesOf(SavedFile kind);

// Saves version 0 or 1 as a screen would. Returns an error text, or empty.
QString saveVersion(const DataDir& dir, SavedFile kind, int version);

}  // namespace kelvo::test
