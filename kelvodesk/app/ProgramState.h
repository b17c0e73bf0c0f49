#pragma once

#include <QDate>
#include <QString>

#include "school/Settings.h"

namespace kelvo {

// The few values the screens share: the settings as read when the sign-in
// screen was last created, the school year, and who is signed in.
struct ProgramState {
    SettingsValues settings;

    QDate FirstDayofSchool;
    QDate LastDayOfSchool;

    QString CurrentUser;
    bool IsManager = false;
    bool MustChangePass = false;
    bool AdminScheduling = false;
    QString EnteredPass;  // lower-cased; kept only in memory

    void resetSignInFlags() {
        IsManager = false;
        MustChangePass = false;
        AdminScheduling = false;
    }
};

}  // namespace kelvo
