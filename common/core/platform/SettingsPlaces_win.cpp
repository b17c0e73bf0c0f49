#include "core/platform/SettingsPlaces.h"

#include <QDir>
#include <QFileInfo>

// Windows: a kelvo.conf beside the program when the installation put one there,
// otherwise the machine's own settings (HKEY_LOCAL_MACHINE\Software\Kelvo\Kelvo),
// which a group policy can set on every workstation at once.
namespace kelvo::platform {

std::unique_ptr<QSettings> systemSettings(const QString& programFolder) {
    if (qEnvironmentVariableIsSet("KELVO_SYSTEM_CONF"))
        return std::make_unique<QSettings>(qEnvironmentVariable("KELVO_SYSTEM_CONF"), QSettings::IniFormat);
    const QString beside = programFolder + QStringLiteral("/kelvo.conf");
    if (QFileInfo::exists(beside))
        return std::make_unique<QSettings>(beside, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Kelvo"),
                                       QStringLiteral("Kelvo"));
}

QString systemSettingsName(const QSettings& settings) {
    if (settings.format() == QSettings::NativeFormat)
        return QStringLiteral("the workstation's settings (") + settings.fileName() + u')';
    return QDir::toNativeSeparators(settings.fileName());
}

}  // namespace kelvo::platform
