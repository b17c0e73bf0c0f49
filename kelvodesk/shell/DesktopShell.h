#pragma once

#include <functional>

#include <QStringList>

#include "core/Platform.h"

namespace kelvo {

// The shell open operation on the desktop this program runs on.
//
// A missing file is "not found"; a program is started directly, in its own
// folder; a document or a "mailto:" address goes to the desktop's handler for
// its type, and is "not found" when the desktop has none. On Linux a program is
// a native executable or a script, a type is a MIME type, and xdg-open opens;
// on Windows a program is an .exe, .com, .bat or .cmd, a type is an extension
// (".htm") or a scheme ("mailto"), and the shell's own "open" opens.
class DesktopShell final : public ShellOpener {
public:
    // Starts a program (on Windows also opens a document or an address) without
    // waiting; false when it could not be.
    using Starter = std::function<bool(const QString& program, const QStringList& args, const QString& workDir)>;
    // The desktop's handler for a type, empty when there is none.
    using HandlerQuery = std::function<QString(const QString& mimeType)>;

    DesktopShell();
    DesktopShell(Starter starter, HandlerQuery query);

    int open(const QString& target, WindowState state) override;
    bool hasMailProgram() override;

    // The MIME type a file is opened as.
    static QString mimeTypeOf(const QString& path);
    static bool isProgram(const QString& path);

private:
    static bool isMailto(const QString& target);

    Starter m_start;
    HandlerQuery m_query;
};

}  // namespace kelvo
