#pragma once

#include <functional>

#include <QStringList>

#include "core/Platform.h"

namespace kelvo {

// The shell open operation on the desktop this program runs on.
//
// On Linux: a missing file is "not found"; a program (a native executable or a
// script) is started directly; a document or a "mailto:" address goes to the
// desktop's handler for its type, and is "not found" when the desktop has none.
// Elsewhere Qt's desktop services do the work.
class DesktopShell final : public ShellOpener {
public:
    // Starts a program without waiting; false when it could not be started.
    using Starter = std::function<bool(const QString& program, const QStringList& args, const QString& workDir)>;
    // The desktop's handler for a MIME type, empty when there is none.
    using HandlerQuery = std::function<QString(const QString& mimeType)>;

    DesktopShell();
    DesktopShell(Starter starter, HandlerQuery query);

    int open(const QString& target, WindowState state) override;
    bool hasMailProgram() override;

    // The MIME type a file is opened as.
    static QString mimeTypeOf(const QString& path);
    static bool isProgram(const QString& path);

private:
    Starter m_start;
    HandlerQuery m_query;
};

}  // namespace kelvo
