#include "DesktopShell.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

// The Linux desktop: programs started directly, documents and addresses handed
// to xdg-open once xdg-mime names a handler for their type.
namespace kelvo {

namespace {

// Any value but 2 is success to the callers; this is what the desktop shell
// returns for a program started normally.
constexpr int kStarted = 42;

const QString kMailtoMime = QStringLiteral("x-scheme-handler/mailto");

bool startDetached(const QString& program, const QStringList& args, const QString& workDir) {
    return QProcess::startDetached(program, args, workDir);
}

QString queryHandler(const QString& mimeType) {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

}  // namespace

DesktopShell::DesktopShell() : DesktopShell(startDetached, queryHandler) {}

bool DesktopShell::isProgram(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return false;
    // Shared folders often mark every file executable, so look at the content:
    // only a native executable or a script is started directly.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head == QByteArray(
                       "\x7f"
                       "ELF",
                       4) ||
           head.startsWith("#!");
}

bool DesktopShell::hasMailProgram() {
    return !m_query(kMailtoMime).isEmpty();
}

int DesktopShell::open(const QString& target, WindowState /*state*/) {
    // Window states are a request the Linux desktop gives no way to pass on.
    if (isMailto(target)) {
        if (!hasMailProgram())
            return kNotFound;
        return m_start(QStringLiteral("xdg-open"), {target}, QString()) ? kStarted : kNotFound;
    }
    const QFileInfo info(target);
    if (!info.exists())
        return kNotFound;
    if (isProgram(target))
        return m_start(info.absoluteFilePath(), {}, info.absolutePath()) ? kStarted : kNotFound;
    if (m_query(mimeTypeOf(target)).isEmpty())
        return kNotFound;
    return m_start(QStringLiteral("xdg-open"), {info.absoluteFilePath()}, QString()) ? kStarted : kNotFound;
}

}  // namespace kelvo
