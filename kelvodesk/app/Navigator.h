#pragma once

class QWidget;

namespace kelvo {

// The screens the sign-in screen leads to.
enum class Screen {
    Schedule,        // "Login", and "Administer Schedules (F4)" with AdminScheduling
    UsageReports,    // "Print Usage Reports (F2)"
    Management,      // "Management System (F3)"
    PrintSchedules,  // "Print Daily Schedules (F1)", modal over the sign-in screen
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
