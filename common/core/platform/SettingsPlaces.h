#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// Where an administrator sets the data folder once for the whole workstation.
namespace kelvo::platform {

// The workstation's settings. KELVO_SYSTEM_CONF, when set, names an INI file
// that stands in for them, so a test or a second installation can use its own.
[[nodiscard]] std::unique_ptr<QSettings> systemSettings(const QString& programFolder);

// How the workstation's settings are named in a message.
[[nodiscard]] QString systemSettingsName(const QSettings& settings);

}  // namespace kelvo::platform
