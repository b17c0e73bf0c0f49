#pragma once

#include <QString>

#include "users/PasswordRecord.h"

namespace kelvo {

// Settings of one installation that are not part of the shared data files: the
// initial user password (held by a user with no password record) and the
// initial administrator password (in force while the settings file has none).
// Both are stored as password records, never in the clear.
class InstallationSettings {
public:
    // Reads the file, creating it (or its missing entries) with the defaults.
    // Returns an error text naming the file, or empty. After an error the
    // records that could not be read verify nothing.
    [[nodiscard]] QString load(const QString& path);

    const QString& initialUserRecord() const { return m_initialUser; }
    const QString& initialAdminRecord() const { return m_initialAdmin; }

    // Work factor of records made from now on.
    int recordIterations() const { return m_iterations; }
    void setRecordIterations(int iterations) { m_iterations = iterations; }

    QString makeRecord(const QString& password) const { return PasswordRecord::make(password, m_iterations); }

private:
    QString m_initialUser;
    QString m_initialAdmin;
    int m_iterations = PasswordRecord::kDefaultIterations;
};

}  // namespace kelvo
