#include "DesktopShell.h"

#include <QMimeDatabase>

// What is the same on every desktop; the open operation itself is in
// DesktopShell_<platform>.cpp.
namespace kelvo {

DesktopShell::DesktopShell(Starter starter, HandlerQuery query)
    : m_start(std::move(starter)), m_query(std::move(query)) {}

QString DesktopShell::mimeTypeOf(const QString& path) {
    return QMimeDatabase().mimeTypeForFile(path).name();
}

bool DesktopShell::isMailto(const QString& target) {
    return target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

}  // namespace kelvo
