/*
 * Runs a share tool as a Python child process that mounts a real folder at a second path, and
 * collects the operation counts it leaves. whyNoShare is the check to make first, since the Share
 * constructor ends the program when the mount does not appear. The measured work runs between
 * construction and finish, which unmounts before reading the counts. The remaining functions add
 * up, subtract and print such counts.
 */
#include "share_mount.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <unistd.h>

namespace kelvo::bench {

namespace {

bool mounted(const QString& mountPoint) {
    QFile f(QStringLiteral("/proc/mounts"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The blanks on both sides make the whole path match, so /mnt/a is not found in a line for
    // /mnt/ab. The mount table writes a blank inside a path as an escape, so the mount point must
    // contain none.
    const QByteArray needle = ' ' + QFile::encodeName(mountPoint) + ' ';
    return f.readAll().contains(needle);
}

}  // namespace

QString whyNoShare(const QString& tool) {
    if (!QFileInfo::exists(tool))
        return QStringLiteral("the share tool %1 is not there").arg(tool);
    if (::geteuid() != 0)
        return QStringLiteral("mounting a share needs root");
    if (!QFileInfo(QStringLiteral("/dev/fuse")).isReadable())
        return QStringLiteral("/dev/fuse is missing");
    if (QStandardPaths::findExecutable(QStringLiteral("fusermount")).isEmpty())
        return QStringLiteral("fusermount is missing (Debian: fuse3)");
    QProcess py;
    // Starting an interpreter is the costliest test, so it comes last.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import fusepy")});
    if (!py.waitForFinished(20000) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0)
        return QStringLiteral("/usr/bin/python3 cannot import fusepy (Debian: python3-fusepy, libfuse2)");
    return {};
}

Share::Share(const QString& tool, const QString& real, const QString& mountPoint, double delayMs)
    : m_mount(mountPoint) {
    // Counts left by an earlier mount on the same path must not be taken for those of this one.
    QFile::remove(countsFile());
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc.start(QStringLiteral("/usr/bin/python3"), {tool, real, mountPoint, QString::number(delayMs)});
    // Looks up to 200 times with 50 ms between, so the mount has about ten seconds to appear.
    for (int i = 0; i < 200 && !mounted(m_mount); ++i)
        QThread::msleep(50);
    if (!mounted(m_mount))
        qFatal("the share did not mount on %s", qPrintable(m_mount));
}

Counts Share::finish() {
    QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mount});
    // The counts are read after waiting for the tool to end, for at most 30 seconds. If the file
    // cannot be opened the result is empty.
    m_proc.waitForFinished(30000);
    Counts counts;
    QFile f(countsFile());
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& pair : f.readAll().trimmed().split(' ')) {
            // The text "open=12 read=40" gives open 12 and read 40; a piece that does not split
            // into two parts is passed over.
            const auto kv = pair.split('=');
            if (kv.size() == 2)
                counts[QString::fromLatin1(kv[0])] = kv[1].toLongLong();
        }
    return counts;
}

long long total(const Counts& c) {
    long long sum = 0;
    for (auto v : c)
        sum += v;
    return sum;
}

Counts minus(const Counts& a, const Counts& b) {
    Counts out = a;
    // An operation found in b alone starts from 0 and comes out negative: open 5 less open 3 and
    // read 2 gives open 2, read -2.
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        out[it.key()] -= it.value();
    return out;
}

QString describe(const Counts& c) {
    QString s = QStringLiteral("%1 round trips: %2 opens, %3 reads, %4 look-ups, %5 listings")
                    .arg(total(c))
                    .arg(c.value(QStringLiteral("open")))
                    .arg(c.value(QStringLiteral("read")))
                    .arg(c.value(QStringLiteral("getattr")))
                    .arg(c.value(QStringLiteral("readdir")));
    // Operations not named above follow in key order, without the zeros, so the printed parts
    // still add up to the total.
    QStringList rest;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (!QStringList{"open", "read", "getattr", "readdir"}.contains(it.key()) && it.value() != 0)
            rest << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    if (!rest.isEmpty())
        s += QStringLiteral(", ") + rest.join(QStringLiteral(", "));
    return s;
}

}  // namespace kelvo::bench
