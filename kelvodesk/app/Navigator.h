#pragma once

class QWidget;

namespace kelvo {

// The screens of Kelvodesk that replace one another.
enum class Screen {
    SignIn,          // created anew each time a screen returns to it
    Schedule,        // "Login", and "Administer Schedules (F4)" with AdminScheduling
    UsageReports,    // "Print Usage Reports (F2)"
    Management,      // "Management System (F3)"
    PrintSchedules,  // "Print Daily Schedules (F1)", modal over the sign-in screen
    // Reached from the management screen, which they replace until they close.
    SchoolInfo,
    Calendar,
    SetupUsers,
    SetupResources,
    EditTimetables,
    RecurringTimes,
    ReadinessCheck,
    Archive,
};

// Moves between screens. A command whose screen is not available is disabled.
class Navigator {
public:
    virtual ~Navigator() = default;
    virtual bool isAvailable(Screen screen) const = 0;
    // Opens a screen; one that replaces the sign-in screen closes `from`.
    virtual void open(Screen screen, QWidget* from) = 0;
};

}  // namespace kelvo
