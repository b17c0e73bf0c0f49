/*
 * Turns the numbered lines of the settings file into program-wide values and writes chosen lines
 * back. load reads the file and hands its lines to derive, which interprets them with the mode
 * readers and numericValue. storeModes goes the other way: it turns modes into tokens, has update
 * put them into the existing file, then runs derive on those same lines, so one set of rules
 * serves both directions. The caller owns the SettingsValues, and neither load nor storeModes
 * touches it when returning an error.
 */
#include "school/Settings.h"

#include <QDir>

#include <cmath>
#include <limits>

#include "core/DataDir.h"
#include "core/TextFile.h"

namespace kelvo::Settings {

namespace {

const QString kPassNone = QStringLiteral("nill");
const QString kPassRequired = QStringLiteral("pass");
const QString kPassGlobal = QStringLiteral("gpass");
const QString kLimitNone = QStringLiteral("nolimit");
const QString kLimitPerResource = QStringLiteral("perlimit");
const QString kLimitTotal = QStringLiteral("totlimit");
const QString kActivityOff = QStringLiteral("no use");
const QString kActivityVoluntary = QStringLiteral("use");
const QString kActivityRequired = QStringLiteral("req use");

}  // namespace

// None leaves the switch and shares the final return with any value outside the enumerators. There
// is no default label, so a compiler can warn when a new mode is not handled.
QString token(PasswordMode mode) {
    switch (mode) {
        case PasswordMode::Required: return kPassRequired;
        case PasswordMode::Global: return kPassGlobal;
        case PasswordMode::None: break;
    }
    return kPassNone;
}

QString token(LimitMode mode) {
    switch (mode) {
        case LimitMode::PerResource: return kLimitPerResource;
        case LimitMode::Total: return kLimitTotal;
        case LimitMode::None: break;
    }
    return kLimitNone;
}

QString token(ActivityMode mode) {
    switch (mode) {
        case ActivityMode::Voluntary: return kActivityVoluntary;
        case ActivityMode::Required: return kActivityRequired;
        case ActivityMode::Off: break;
    }
    return kActivityOff;
}

// Line 5 is compared as stored: "Pass" or " pass" is no password.
PasswordMode passwordModeOf(const QString& line) {
    if (line == kPassRequired)
        return PasswordMode::Required;
    if (line == kPassGlobal)
        return PasswordMode::Global;
    return PasswordMode::None;
}

LimitMode limitModeOf(const QString& line) {
    if (line == kLimitPerResource)
        return LimitMode::PerResource;
    if (line == kLimitTotal)
        return LimitMode::Total;
    return LimitMode::None;
}

ActivityMode activityModeOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed == kActivityRequired)
        return ActivityMode::Required;
    if (trimmed == kActivityVoluntary)
        return ActivityMode::Voluntary;
    return ActivityMode::Off;
}

// Copies the leading number into a text of its own and converts only that, so what follows is
// ignored: "12 hours" gives 12, "-3.5x" gives -3.5.
double numericValue(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QString number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];
    // Tells a real number from a lone sign or point, which must give 0.
    bool digits = false;
    // isDigit also accepts the digits of other scripts; the bound of 128 leaves only 0 to 9.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        number += text[i++];
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number += text[i++];
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            number += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    bool ok = false;
    // A point with nothing after it gets a zero, "7." becoming "7.0". The C locale keeps the point
    // as the decimal sign whatever the user's language.
    const double v = QLocale::c().toDouble(number.endsWith(u'.') ? number + u'0' : number, &ok);
    return ok ? v : 0.0;
}

qint16 roundToInt16(double value) {
    // NaN is neither below lo nor above hi, so it would pass both checks below and reach a cast
    // whose result is undefined.
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<qint16>::min();
    constexpr double hi = std::numeric_limits<qint16>::max();
    // std::nearbyint honours the default rounding mode, which sends halves to even.
    const double r = std::nearbyint(value);
    // Bounded before the cast, since converting a double outside the target's range is undefined:
    // 40000 becomes 32767.
    if (r < lo)
        return static_cast<qint16>(lo);
    if (r > hi)
        return static_cast<qint16>(hi);
    return static_cast<qint16>(r);
}

QString line(const QStringList& lines, int n) {
    return (n >= 1 && n <= lines.size()) ? lines[n - 1] : QString();
}

// Lines past the end read as empty, so a short file gives no password requirement, no limit and no
// activity reporting.
SettingsValues derive(const QStringList& lines, const DataDir& dir) {
    SettingsValues v;
    v.AdminPassRecord = line(lines, SettingsLine::AdminPassword);
    v.PasswordMode = line(lines, SettingsLine::PasswordMode);
    const PasswordMode password = passwordModeOf(v.PasswordMode);
    v.PassRequired = password != PasswordMode::None;
    if (password == PasswordMode::Global)
        v.GlobalPassRecord = line(lines, SettingsLine::GlobalPassword);
    v.LogonMessage = line(lines, SettingsLine::LogonMessage);
    const QString picture = line(lines, SettingsLine::BackgroundPicture);
    v.BackgroundImage = picture == kDefaultPictureMarker ? dir.scheduleBackground() : picture;
    v.InactiveMessage = line(lines, SettingsLine::InactiveMessage);
    v.SchoolName = line(lines, SettingsLine::SchoolName);
    const ActivityMode activity = activityModeOf(line(lines, SettingsLine::ActivityReporting));
    // Required implies enabled: "req use" sets both flags, "use" only ActivityEnabled.
    v.ActivityRequired = activity == ActivityMode::Required;
    v.ActivityEnabled = activity != ActivityMode::Off;
    v.PendingLimitMode = static_cast<int>(limitModeOf(line(lines, SettingsLine::PendingLimitMode)));
    if (v.PendingLimitMode != 0)
        v.PendingLimit = roundToInt16(numericValue(line(lines, SettingsLine::PendingLimit)));
    return v;
}

namespace {

QString missingFile(const QString& path) {
    return QStringLiteral("The settings file %1 is missing.").arg(QDir::toNativeSeparators(path));
}

}  // namespace

QString load(const DataDir& dir, SettingsValues& values) {
    const ReadResult r = readLines(dir.settingsFile());
    if (r.missing)
        return missingFile(dir.settingsFile());
    if (!r.ok)
        return r.error;
    values = derive(r.lines, dir);
    return {};
}

QString update(const QString& path, const QMap<int, QString>& replacements) {
    const ReadResult r = readLines(path);
    if (r.missing)
        return missingFile(path);
    if (!r.ok)
        return r.error;
    QStringList lines = r.lines;
    // The list is padded before anything is replaced, so each index exists: a file of 10 lines
    // gets 4 empty ones, and key 12 can then go to index 11.
    int needed = SettingsLine::Count;
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it)
        needed = std::max(needed, it.key());
    while (lines.size() < needed)
        lines.append(QString());
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it)
        if (it.key() >= 1)
            lines[it.key() - 1] = it.value();
    return writeLines(path, lines);
}

QString storeModes(const DataDir& dir, const ModeChange& change, SettingsValues& values) {
    // Holds lines only for the modes that are set; update leaves the rest of the file alone.
    QMap<int, QString> lines;
    if (change.password) {
        const PasswordMode mode = *change.password;
        lines[SettingsLine::GlobalPassword] = mode == PasswordMode::Global ? change.globalRecord : QString();
        lines[SettingsLine::PasswordMode] = token(mode);
    }
    if (change.limit) {
        const LimitMode mode = *change.limit;
        lines[SettingsLine::PendingLimitMode] = token(mode);
        lines[SettingsLine::PendingLimit] = mode == LimitMode::None ? QStringLiteral("0") : change.limitText;
    }
    if (change.activity)
        lines[SettingsLine::ActivityReporting] = token(*change.activity);

    if (QString error = update(dir.settingsFile(), lines); !error.isEmpty())
        return error;

    // Derived from the lines just written, so the values are exactly those
    // the next start-up will read.
    QStringList written(SettingsLine::Count);
    // The keys set above lie between 4 and 12, so they fit the 14 empty lines of written.
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        written[it.key() - 1] = it.value();
    const SettingsValues fresh = derive(written, dir);
    // fresh comes from a list that is empty outside the changed lines. Only the fields of a
    // changed mode may be copied; assigning the whole struct would wipe the school name, the
    // messages and the administrator record.
    if (change.password) {
        values.PasswordMode = fresh.PasswordMode;
        values.PassRequired = fresh.PassRequired;
        values.GlobalPassRecord = fresh.GlobalPassRecord;
    }
    // A total limit typed as "5" was stored as "totlimit" and "5", and arrives here as mode 2 and
    // limit 5.
    if (change.limit) {
        values.PendingLimitMode = fresh.PendingLimitMode;
        values.PendingLimit = fresh.PendingLimit;
    }
    if (change.activity) {
        values.ActivityEnabled = fresh.ActivityEnabled;
        values.ActivityRequired = fresh.ActivityRequired;
    }
    return {};
}

}  // namespace kelvo::Settings
