/*
 * Turns the lines of the settings file into typed values and writes single lines back. Each
 * setting is known by its line number, counted from 1, so load reads the lines and derive picks
 * them by position, while update must keep every other line in its place.
 */
#include "Settings.h"

#include <QDir>

#include <cmath>
#include <limits>

#include "DataDir.h"
#include "TextFile.h"

namespace kelvo::Settings {

// Takes the number at the start of the text and ignores what follows: "12abc" gives 12 and "
// -3.5x" gives -3.5. Text without digits, such as "-" or ".", gives 0.
double numericValue(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QString number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];
    bool digits = false;
    // isDigit also accepts the digits of other scripts, hence the limit to ASCII.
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
    const double v = QLocale::c().toDouble(number.endsWith(u'.') ? number + u'0' : number, &ok);
    return ok ? v : 0.0;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values out of range are clamped
// before the cast, which would be undefined for them: 40000 gives 32767.
qint16 roundToInt16(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<qint16>::min();
    constexpr double hi = std::numeric_limits<qint16>::max();
    // std::nearbyint honours the default rounding mode, which sends halves to even.
    const double r = std::nearbyint(value);
    if (r < lo)
        return static_cast<qint16>(lo);
    if (r > hi)
        return static_cast<qint16>(hi);
    return static_cast<qint16>(r);
}

// A file with too few lines reads as if the rest were empty.
QString line(const QStringList& lines, int n) {
    return (n >= 1 && n <= lines.size()) ? lines[n - 1] : QString();
}

SettingsValues derive(const QStringList& lines, const DataDir& dir) {
    SettingsValues v;
    v.AdminPassRecord = line(lines, SettingsLine::AdminPassword);
    v.PasswordMode = line(lines, SettingsLine::PasswordMode);
    v.PassRequired = v.PasswordMode == u"pass" || v.PasswordMode == u"gpass";
    if (v.PasswordMode == u"gpass")
        v.GlobalPassRecord = line(lines, SettingsLine::GlobalPassword);
    v.LogonMessage = line(lines, SettingsLine::LogonMessage);
    const QString picture = line(lines, SettingsLine::BackgroundPicture);
    v.BackgroundImage = picture == kDefaultPictureMarker ? dir.scheduleBackground() : picture;
    v.InactiveMessage = line(lines, SettingsLine::InactiveMessage);
    v.SchoolName = line(lines, SettingsLine::SchoolName);
    const QString activity = line(lines, SettingsLine::ActivityReporting).trimmed();
    v.ActivityRequired = activity == u"req use";
    // Required reporting implies enabled reporting.
    v.ActivityEnabled = v.ActivityRequired || activity == u"use";
    const QString mode = line(lines, SettingsLine::PendingLimitMode);
    v.PendingLimitMode = mode == u"perlimit" ? 1 : mode == u"totlimit" ? 2 : 0;
    // The limit is read only when a mode is set; otherwise it keeps its default.
    if (v.PendingLimitMode != 0)
        v.PendingLimit = roundToInt16(numericValue(line(lines, SettingsLine::PendingLimit)));
    return v;
}

// The values are left untouched when an error is returned.
QString load(const DataDir& dir, SettingsValues& values) {
    const ReadResult r = readLines(dir.settingsFile());
    if (r.missing)
        return QStringLiteral("The settings file %1 is missing.").arg(QDir::toNativeSeparators(dir.settingsFile()));
    if (!r.ok)
        return r.error;
    values = derive(r.lines, dir);
    return {};
}

// A missing file is created here, whereas load reports it as an error.
QString update(const QString& path, const QMap<int, QString>& replacements) {
    const ReadResult r = readLines(path);
    if (!r.ok && !r.missing)
        return r.error;
    QStringList lines = r.lines;
    // The file is filled up to the full count of settings, or further if a replacement has a
    // higher line number. Lines already beyond that are kept.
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

}  // namespace kelvo::Settings
