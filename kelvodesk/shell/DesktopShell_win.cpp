#include "DesktopShell.h"

#include <QDir>
#include <QFileInfo>

// windows.h first: the shell's headers build on it.
#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

// The Windows desktop: the shell's own "open" for programs, documents and
// addresses alike, once the registry names a program for the file's extension
// or the address's scheme.
namespace kelvo {

namespace {

// What ShellExecute returns above 32 is success; callers tell apart only 2.
constexpr int kStarted = 42;

const QString kMailtoScheme = QStringLiteral("mailto");

const wchar_t* wide(const QString& text) {
    return text.isEmpty() ? nullptr : reinterpret_cast<const wchar_t*>(text.utf16());
}

QString quoted(const QString& arg) {
    return arg.contains(u' ') ? u'"' + arg + u'"' : arg;
}

bool shellOpen(const QString& target, const QStringList& args, const QString& workDir) {
    QStringList params;
    for (const QString& a : args)
        params << quoted(a);
    // An address goes as it is; a path with the separators the shell expects.
    const bool address = target.startsWith(kMailtoScheme + u':', Qt::CaseInsensitive);
    const QString file = address ? target : QDir::toNativeSeparators(target);
    const QString joined = params.join(u' ');
    const QString dir = QDir::toNativeSeparators(workDir);
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide(file), wide(joined), wide(dir), SW_SHOWNORMAL));
    return result > 32;
}

// The command the registry gives for opening an extension (".htm") or a
// scheme ("mailto"); empty when there is none.
QString associatedCommand(const QString& type) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND, wide(type), L"open", buffer, &size) != S_OK)
        return {};
    return QString::fromWCharArray(buffer).trimmed();
}

}  // namespace

DesktopShell::DesktopShell() : DesktopShell(shellOpen, associatedCommand) {}

bool DesktopShell::isProgram(const QString& path) {
    const QFileInfo info(path);
    static const QStringList kProgramSuffixes{QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
                                              QStringLiteral("cmd")};
    return info.isFile() && kProgramSuffixes.contains(info.suffix(), Qt::CaseInsensitive);
}

bool DesktopShell::hasMailProgram() {
    return !m_query(kMailtoScheme).isEmpty();
}

int DesktopShell::open(const QString& target, WindowState /*state*/) {
    // The window state is the opened program's own choice here too: a
    // document's program shows itself as it was last left.
    if (isMailto(target)) {
        if (!hasMailProgram())
            return kNotFound;
        return m_start(target, {}, QString()) ? kStarted : kNotFound;
    }
    const QFileInfo info(target);
    if (!info.exists())
        return kNotFound;
    if (isProgram(target))
        return m_start(info.absoluteFilePath(), {}, info.absolutePath()) ? kStarted : kNotFound;
    if (info.suffix().isEmpty() || m_query(u'.' + info.suffix()).isEmpty())
        return kNotFound;
    return m_start(info.absoluteFilePath(), {}, QString()) ? kStarted : kNotFound;
}

}  // namespace kelvo
