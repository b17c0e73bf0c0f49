#include "core/platform/SettingsPlaces.h"

#include <QDir>

// Linux: one INI file under /etc, which only the administrator can write.
namespace kelvo::platform {

std::unique_ptr<QSettings> systemSettings(const QString& /*programFolder*/) {
    const QString file = qEnvironmentVariableIsSet("KELVO_SYSTEM_CONF") ? qEnvironmentVariable("KELVO_SYSTEM_CONF")
                                                                        : QStringLiteral("/etc/kelvo/kelvo.conf");
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QString systemSettingsName(const QSettings& settings) {
    return QDir::toNativeSeparators(settings.fileName());
}

}  // namespace kelvo::platform
