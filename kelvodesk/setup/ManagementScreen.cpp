#include "ManagementScreen.h"

#include <QLabel>
#include <QPushButton>

#include "ActivityReportingDialog.h"
#include "AppContext.h"
#include "ChangePasswordDialog.h"
#include "Controls.h"
#include "Navigator.h"
#include "PendingLimitsDialog.h"
#include "ScreenKeys.h"

namespace kelvo {

ManagementScreen::ManagementScreen(AppContext& ctx, Navigator& navigator, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_navigator(navigator) {
    setObjectName(QStringLiteral("Manage"));
    setWindowTitle(QStringLiteral("Kelvo Management"));
    m_background.load(m_ctx.dir.scheduleBackground());

    m_heading = new QLabel(QStringLiteral("Kelvo Management System"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    m_heading->setAlignment(Qt::AlignCenter);
    QFont big = m_heading->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    m_heading->setFont(big);

    struct Entry {
        const char* name;
        const char* text;
        Screen screen;
    };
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
        const Screen screen = e.screen;
        // A button whose screen is not part of this build stays disabled.
        b->setEnabled(m_navigator.isAvailable(screen));
        connect(b, &QPushButton::clicked, this, [this, screen] { openScreen(screen); });
        m_left << b;
    }
    QPushButton* recurring = makeButton(this, "cmdRecurring", QStringLiteral("Set Recurring Times"));
    recurring->setEnabled(m_navigator.isAvailable(Screen::RecurringTimes));
    connect(recurring, &QPushButton::clicked, this, [this] { openScreen(Screen::RecurringTimes); });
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
}

void ManagementScreen::openScreen(Screen screen) {
    if (!m_navigator.isAvailable(screen))
        return;
    m_navigator.open(screen, this);
}

void ManagementScreen::returnToMain() {
    m_navigator.open(Screen::SignIn, this);
}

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

bool ManagementScreen::closeBoxAccepted() {
    returnToMain();
    return false;
}

void ManagementScreen::paintEvent(QPaintEvent*) {
    paintStretched(this, m_background);
}

void ManagementScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutScreen();
}

void ManagementScreen::layoutScreen() {
    const int w = width();
    const int h = height();
    int bw = 0;
    for (QPushButton* b : m_left + m_right)
        bw = std::max(bw, b->sizeHint().width() + 24);
    bw = std::max(bw, w / 6);
    const int bh = std::max(m_return->sizeHint().height(), h / 22);
    const int top = static_cast<int>(0.3 * h);
    const int leftX = static_cast<int>((w - 2.5 * bw) / 2);
    const int rightX = static_cast<int>(leftX + 1.5 * bw);
    for (int i = 0; i < m_left.size(); ++i)
        m_left[i]->setGeometry(leftX, static_cast<int>(top + i * 1.5 * bh), bw, bh);
    for (int i = 0; i < m_right.size(); ++i)
        m_right[i]->setGeometry(rightX, static_cast<int>(top + i * 1.5 * bh), bw, bh);
    const int lastRow = static_cast<int>(top + (std::max(m_left.size(), m_right.size()) - 1) * 1.5 * bh);
    m_return->setGeometry((w - bw) / 2, lastRow + 2 * bh, bw, bh);
    const int headingHeight = m_heading->sizeHint().height();
    m_heading->setGeometry(0, std::max(0, top / 2 - headingHeight / 2), w, headingHeight);
}

}  // namespace kelvo
