/*
 * Maps a resource's e-mail settings to and from a text file in which each value has a fixed line,
 * and builds "mailto:" addresses. read keeps the raw lines in the image next to the decoded
 * values, and write lays the values over that image, so settings should be read before they are
 * changed and saved. The file functions take their path from DataDir, where an empty path means an
 * unusable name, and an empty return text means success. mailtoAddress touches no file.
 */
#include "resources/EmailSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "core/DataDir.h"
#include "core/TextFile.h"

namespace kelvo {

namespace {

const QString kOn = QStringLiteral("On");
const QString kOff = QStringLiteral("Off");
const QString kRights = QStringLiteral("Scheduling Rights");
const QString kNoRights = QStringLiteral("No Scheduling Rights");
const QString kFailOk = QStringLiteral("Fail OK");
const QString kFailCancel = QStringLiteral("Fail Cancel");

QString noFolder(const QString& bareName) {
    return QStringLiteral("The resource name \"%1\" cannot name a folder.").arg(bareName);
}

// RFC 6068 leaves unreserved characters as they are; everything else in a
// field value is percent-encoded, so "&", "?", "=" and "#" cannot break the
// address apart. Values are encoded as UTF-8.
QString encode(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

namespace EmailSettingsFile {

QString read(const DataDir& dir, const QString& bareName, EmailSettings& out) {
    // Resetting first means that each early return below leaves the initial values, not those of a
    // resource read before into the same object.
    out = EmailSettings();
    const QString path = dir.emailSettingsFile(bareName);
    if (path.isEmpty())
        return noFolder(bareName);
    const ReadResult r = readLines(path);
    if (r.missing)
        return {};
    if (!r.ok)
        return r.error;
    const QStringList& l = r.lines;
    out.on = true;
    out.image = l;
    // value() gives an empty string past the end, so a short file is no error. Its absent flags
    // become false, not the struct's initial true: a file of three lines gives teacherName and
    // failOk false.
    out.address = l.value(0);
    out.cc = l.value(1);
    out.subject = l.value(2);
    out.teacherName = l.value(3) == kOn;
    out.dateScheduled = l.value(4) == kOn;
    out.resourceName = l.value(5) == kOn;
    out.timesScheduled = l.value(6) == kOn;
    out.activityPlanned = l.value(7) == kOn;
    out.helpRequested = l.value(8) == kOn;
    out.schedulingRights = l.value(10) == kRights;
    out.failOk = l.value(11) == kFailOk;
    return {};
}

QString write(const DataDir& dir, const QString& bareName, const EmailSettings& s) {
    const QString path = dir.emailSettingsFile(bareName);
    if (path.isEmpty())
        return noFolder(bareName);
    // An image from a missing file is empty and grows to 31 lines here; a longer one keeps its
    // extra lines. The padding must come before the assignments, as indexing a line that does not
    // exist is invalid.
    QStringList lines = s.image;
    while (lines.size() < kLineCount)
        lines.append(kSpareLine);
    auto onOff = [](bool b) { return b ? kOn : kOff; };
    lines[0] = s.address;
    lines[1] = s.cc;
    lines[2] = s.subject;
    lines[3] = onOff(s.teacherName);
    lines[4] = onOff(s.dateScheduled);
    lines[5] = onOff(s.resourceName);
    lines[6] = onOff(s.timesScheduled);
    lines[7] = onOff(s.activityPlanned);
    lines[8] = onOff(s.helpRequested);
    lines[10] = s.schedulingRights ? kRights : kNoRights;
    lines[11] = s.failOk ? kFailOk : kFailCancel;
    return writeLines(path, lines);
}

QString remove(const DataDir& dir, const QString& bareName) {
    const QString path = dir.emailSettingsFile(bareName);
    if (path.isEmpty())
        return noFolder(bareName);
    if (!QFileInfo::exists(path))
        return {};
    if (!QFile::remove(path))
        return QStringLiteral("Unable to delete %1.").arg(QDir::toNativeSeparators(path));
    return {};
}

}  // namespace EmailSettingsFile

QString mailtoAddress(const QString& to, const QString& cc, const QString& subject, const QStringList& bodyLines) {
    QString body;
    for (const QString& line : bodyLines)
        body += line + QStringLiteral("\r\n");
    // The recipient keeps "@"; anything else that could end the address is encoded.
    QString address = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(to, "@"));
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("CC"), cc}, {QStringLiteral("Subject"), subject}, {QStringLiteral("Body"), body}};
    bool first = true;
    for (const auto& [name, value] : fields) {
        // Empty values keep their field: no cc, the subject "Hi" and the body line "One" give
        // ?CC=&Subject=Hi&Body=One%0D%0A after the recipient.
        address += (first ? u'?' : u'&') + name + u'=' + encode(value);
        first = false;
    }
    return address;
}

}  // namespace kelvo
