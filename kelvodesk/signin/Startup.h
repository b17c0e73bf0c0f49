#pragma once

#include <QStringList>

namespace kelvo {

struct AppContext;

// The start-up sequence the sign-in screen runs each time it is created:
// provisioning from the first-run copies, the sample-data extractor, the
// settings, the calendar, the list files and the names to offer.
struct StartupOutcome {
    bool canRun = false;  // false: a message was shown and the program was ended as failed
    QStringList names;    // sign-in names in roster order
};

[[nodiscard]] StartupOutcome runStartup(AppContext& ctx);

}  // namespace kelvo
