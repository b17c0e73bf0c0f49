#pragma once

#include "ProgramState.h"
#include "core/DataDir.h"
#include "core/Platform.h"
#include "users/InstallationSettings.h"

namespace kelvo {

// Kelvodesk's screens are given: the data directory, the outside world, and the
// program-wide values. Owned by the application (or by a test).
struct AppContext {
    DataDir dir;
    const Clock& clock;
    Prompter& prompter;
    ShellOpener& shell;
    ProgramEnd& programEnd;
    InstallationSettings install;
    ProgramState state;
};

}  // namespace kelvo
