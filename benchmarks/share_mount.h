#pragma once

#include <QMap>
#include <QProcess>
#include <QString>

namespace kelvo::bench {

// What a share counted: round trips by operation (open, read, getattr, ...).
using Counts = QMap<QString, long long>;

// Why the simulated share (slowshare.py, a FUSE passthrough) cannot be mounted
// here, or empty when it can: it needs root, /dev/fuse, fusermount and
// /usr/bin/python3 with fusepy.
QString whyNoShare(const QString& tool);

// One mount of the share, so the counts it leaves are those of what ran while
// it was mounted.
class Share {
public:
    Share(const QString& tool, const QString& real, const QString& mountPoint, double delayMs);
    // Unmounts and returns what the share counted.
    Counts finish();

private:
    QString countsFile() const { return m_mount + QStringLiteral(".counts"); }
    QString m_mount;
    QProcess m_proc;
};

// "N round trips: a opens, b reads, c look-ups, d listings[, the rest]"
QString describe(const Counts& c);
long long total(const Counts& c);
// The counts of one run less those of another (what the first did beyond the second).
Counts minus(const Counts& a, const Counts& b);

}  // namespace kelvo::bench
