#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvo {

class DataDir;

// Line numbers (from 1) of the settings file resource/kvdata.dat.
namespace SettingsLine {
constexpr int AdminPassword = 3;
constexpr int GlobalPassword = 4;
constexpr int PasswordMode = 5;
constexpr int PendingLimitMode = 6;
constexpr int PendingLimit = 7;
constexpr int LogonMessage = 8;
constexpr int BackgroundPicture = 9;
constexpr int InactiveMessage = 11;
constexpr int ActivityReporting = 12;
constexpr int SchoolName = 14;
constexpr int Count = 14;  // every written settings file has at least this many lines
}  // namespace SettingsLine

// "-----" on line 9 stands for the default picture in the data directory.
inline const QString kDefaultPictureMarker = QStringLiteral("-----");

// The program-wide values derived from the settings file.
struct SettingsValues {
    QString AdminPassRecord;
    QString PasswordMode;  // line 5 as stored
    bool PassRequired = false;
    QString GlobalPassRecord;  // line 4, only when line 5 is "gpass"
    QString LogonMessage;
    QString BackgroundImage;
    QString InactiveMessage;
    QString SchoolName;
    bool ActivityEnabled = false;
    bool ActivityRequired = false;
    int PendingLimitMode = 0;  // 1 per resource, 2 total, 0 none
    qint16 PendingLimit = 0;
};

namespace Settings {

// Line 5: whether users sign in with a password, and whether new users get the
// global password of line 4. Any other text reads as None.
enum class PasswordMode { None, Required, Global };  // "nill", "pass", "gpass"

// Line 6. The values are those of SettingsValues::PendingLimitMode.
enum class LimitMode { None = 0, PerResource = 1, Total = 2 };  // "nolimit", "perlimit", "totlimit"

// Line 12, compared after trimming. Any other text reads as Off.
enum class ActivityMode { Off, Voluntary, Required };  // "no use", "use", "req use"

QString token(PasswordMode mode);
QString token(LimitMode mode);
QString token(ActivityMode mode);

PasswordMode passwordModeOf(const QString& line);
LimitMode limitModeOf(const QString& line);
ActivityMode activityModeOf(const QString& line);

// What a settings screen stores; a mode left unset keeps its lines as they are.
struct ModeChange {
    std::optional<PasswordMode> password;
    QString globalRecord;  // line 4 with PasswordMode::Global; written empty with the others
    std::optional<LimitMode> limit;
    QString limitText;  // line 7, the limit as typed, trimmed; "0" is written with LimitMode::None
    std::optional<ActivityMode> activity;
};

// The number formed by the leading characters of a text (optional blanks, an
// optional sign, digits, an optional decimal point and digits); 0 otherwise.
double numericValue(const QString& text);

// Nearest whole number, a half going to the even neighbour, kept within 16 bits.
qint16 roundToInt16(double value);

// Line n (from 1) of a settings file, empty when the file has no such line.
QString line(const QStringList& lines, int n);

SettingsValues derive(const QStringList& lines, const DataDir& dir);

// Reads the file and derives the values. Returns an error text naming the file
// (also when the file is missing), or empty.
[[nodiscard]] QString load(const DataDir& dir, SettingsValues& values);

// Replaces only the given lines (numbered from 1), keeps every other line as it
// was, and writes the file out to at least 14 lines. Returns an error text naming
// the file, or empty; on error the file is left as it was.
// A missing file is refused, never created: a file holding only the caller's
// lines would silently reset the administrator password and drop the
// password requirement and the school's texts.
[[nodiscard]] QString update(const QString& path, const QMap<int, QString>& replacements);

// Writes the lines of the given modes and, only when the file was written,
// sets the program-wide values that follow from them, as reading the file
// would. Other values are left alone. Returns an error text naming the file, or empty.
[[nodiscard]] QString storeModes(const DataDir& dir, const ModeChange& change, SettingsValues& values);

}  // namespace Settings

}  // namespace kelvo
