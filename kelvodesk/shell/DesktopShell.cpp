#include "DesktopShell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace kelvo {

namespace {

// Any value but 2 is success to the callers; this is what the desktop shell
// returns for a program started normally.
constexpr int kStarted = 42;

const QString kMailtoScheme = QStringLiteral("mailto:");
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

bool isMailto(const QString& target) {
    return target.startsWith(kMailtoScheme, Qt::CaseInsensitive);
}

}  // namespace

DesktopShell::DesktopShell() : DesktopShell(startDetached, queryHandler) {}

DesktopShell::DesktopShell(Starter starter, HandlerQuery query)
    : m_start(std::move(starter)), m_query(std::move(query)) {}

QString DesktopShell::mimeTypeOf(const QString& path) {
    return QMimeDatabase().mimeTypeForFile(path).name();
}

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
#if defined(Q_OS_LINUX)
    return !m_query(kMailtoMime).isEmpty();
#else
    // Qt's desktop services cannot be asked beforehand; open() says whether it worked.
    return true;
#endif
}

int DesktopShell::open(const QString& target, WindowState /*state*/) {
    // Window states are a request the Linux desktop gives no way to pass on.
#if defined(Q_OS_LINUX)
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
#else
    if (isMailto(target))
        return QDesktopServices::openUrl(QUrl(target)) ? kStarted : kNotFound;
    const QFileInfo info(target);
    if (!info.exists())
        return kNotFound;
    if (info.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0)
        return m_start(info.absoluteFilePath(), {}, info.absolutePath()) ? kStarted : kNotFound;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? kStarted : kNotFound;
#endif
}

}  // namespace kelvo
