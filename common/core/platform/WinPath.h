#pragma once

#include <QDir>
#include <QString>

// Paths handed to the Windows API: native separators, UTF-16.
namespace kelvo::platform {

class WinPath {
public:
    explicit WinPath(const QString& path) : m_native(QDir::toNativeSeparators(path)) {}
    const wchar_t* get() const { return reinterpret_cast<const wchar_t*>(m_native.utf16()); }

private:
    QString m_native;
};

}  // namespace kelvo::platform
