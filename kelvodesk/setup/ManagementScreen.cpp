/*
 * Shows the management menu, two columns of buttons over a stretched background picture. Some
 * buttons lead to other screens through the navigator, which also decides whether they are
 * enabled; the rest open modal dialogs on top of the menu. The return button, the installed screen
 * keys and the close box share one way back, to the sign-in screen. The two button lists filled in
 * the constructor drive the grid, the button heights and the tab order, so a button's place in its
 * list settles its place on the screen.
 */
#include "ManagementScreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ActivityReportingDialog.h"
#include "AppContext.h"
#include "ChangePasswordDialog.h"
#include "Controls.h"
#include "Navigator.h"
#include "PendingLimitsDialog.h"
#include "ScreenKeys.h"
#include "Theme.h"

namespace kelvo {

ManagementScreen::ManagementScreen(AppContext& ctx, Navigator& navigator, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_navigator(navigator) {
    setObjectName(QStringLiteral("Manage"));
    setWindowTitle(QStringLiteral("Kelvo Management"));
    // Loaded once here and kept, so that repainting does not read the file again.
    m_background.load(m_ctx.dir.scheduleBackground());

    m_heading = new QLabel(QStringLiteral("Kelvo Management System"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    theme::styleHeading(m_heading);

    struct Entry {
        const char* name;
        const char* text;
        Screen screen;
    };
    // The order here is the order from top to bottom. A new entry gets its button, grid row and
    // tab position from the loops below.
    const Entry left[] = {
        {"cmdSchoolInfo", "School Info", Screen::SchoolInfo},
        {"cmdCalendar", "Calendar", Screen::Calendar},
        {"cmdUsers", "Setup Users", Screen::SetupUsers},
        {"cmdResources", "Setup Resources", Screen::SetupResources},
        {"cmdTimetables", "Edit Timetables", Screen::EditTimetables},
        {"cmdArchive", "Archive Old Files", Screen::Archive},
    };
    for (const Entry& e : left) {
        QPushButton* b = makeButton(this, e.name, QString::fromLatin1(e.text));
        // The click handler needs its own copy of the value: the table is local to the constructor
        // and is gone by the time a button is clicked.
        const Screen screen = e.screen;
        // A button whose screen is not part of this build stays disabled.
        b->setEnabled(m_navigator.isAvailable(screen));
        connect(b, &QPushButton::clicked, this, [this, screen] { openScreen(screen); });
        m_left << b;
    }
    QPushButton* recurring = makeButton(this, "cmdRecurring", QStringLiteral("Set Recurring Times"));
    recurring->setEnabled(m_navigator.isAvailable(Screen::RecurringTimes));
    connect(recurring, &QPushButton::clicked, this, [this] { openScreen(Screen::RecurringTimes); });
    // This button and the next two are not tied to the navigator's availability, because they open
    // dialogs directly.
    QPushButton* limits = makeButton(this, "cmdLimits", QStringLiteral("Set Pending Limits"));
    connect(limits, &QPushButton::clicked, this, &ManagementScreen::setPendingLimits);
    QPushButton* activity = makeButton(this, "cmdActivity", QStringLiteral("Activity Reporting Settings"));
    connect(activity, &QPushButton::clicked, this, &ManagementScreen::activityReporting);
    QPushButton* password = makeButton(this, "cmdAdminPassword", QStringLiteral("Change Admin Password"));
    connect(password, &QPushButton::clicked, this, &ManagementScreen::changeAdminPassword);
    QPushButton* readiness = makeButton(this, "cmdReadiness", QStringLiteral("Resource Readiness Check"));
    readiness->setEnabled(m_navigator.isAvailable(Screen::ReadinessCheck));
    connect(readiness, &QPushButton::clicked, this, [this] { openScreen(Screen::ReadinessCheck); });
    m_right << recurring << limits << activity << password << readiness;

    m_return = makeButton(this, "cmdReturn", QStringLiteral("Return to Main"));
    connect(m_return, &QPushButton::clicked, this, &ManagementScreen::returnToMain);
    ScreenKeys::install(this, [this] { returnToMain(); });

    // Two columns of equal buttons, the setup screens on the left and the
    // settings on the right, in the middle of the page.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < m_left.size(); ++i)
        grid->addWidget(m_left[i], i, 0);
    for (int i = 0; i < m_right.size(); ++i)
        grid->addWidget(m_right[i], i, 1);
    // A quarter taller than the button asks for. The multiplication must come first, as 5 / 4
    // alone is 1 in whole numbers: a height of 30 gives 150 / 4, so 37.
    for (QPushButton* b : m_left + m_right)
        b->setMinimumHeight(b->sizeHint().height() * 5 / 4);
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    // Stretches of 1, 4 and 1 give the buttons about two thirds of the width, some 400 of 600
    // pixels.
    centred->addLayout(grid, 4);
    centred->addStretch(1);
    auto* content = new QVBoxLayout;
    content->addStretch(1);
    content->addLayout(centred);
    // Twice the stretch of the top, so the menu sits somewhat above the middle.
    content->addStretch(2);
    theme::frame(this, m_heading, content, {m_return});
    // Tab reads the menu as it stands, row by row, then "Return to Main".
    QList<QWidget*> order;
    // The columns differ in length, six buttons against five, so each side is checked and the last
    // row adds only its left button.
    for (qsizetype i = 0; i < std::max(m_left.size(), m_right.size()); ++i) {
        if (i < m_left.size())
            order << m_left[i];
        if (i < m_right.size())
            order << m_right[i];
    }
    order << m_return;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Asks the navigator again at the moment of opening, so a call for a screen that is not available
// does nothing.
void ManagementScreen::openScreen(Screen screen) {
    if (!m_navigator.isAvailable(screen))
        return;
    m_navigator.open(screen, this);
}

void ManagementScreen::returnToMain() {
    m_navigator.open(Screen::SignIn, this);
}

// The dialog lives on the stack: exec() returns when it closes, and it is destroyed on leaving the
// method. Its result is not used here, and the same goes for the two methods below.
void ManagementScreen::setPendingLimits() {
    PendingLimitsDialog form(m_ctx, this);
    form.exec();
}

void ManagementScreen::activityReporting() {
    ActivityReportingDialog form(m_ctx, this);
    form.exec();
}

void ManagementScreen::changeAdminPassword() {
    ChangePasswordDialog dialog(m_ctx, ChangePasswordDialog::Mode::Administrator, this);
    dialog.exec();
}

// Treats the close box like "Return to Main"; the false result leaves the change of screen to the
// navigator.
bool ManagementScreen::closeBoxAccepted() {
    returnToMain();
    return false;
}

void ManagementScreen::paintEvent(QPaintEvent*) {
    paintStretched(this, m_background);
}

}  // namespace kelvo
