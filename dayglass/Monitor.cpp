#include "Monitor.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "EnterPresses.h"
#include "NotificationIcon.h"
#include "ScreenFill.h"
#include "ScreenKeys.h"
#include "core/Platform.h"
#include "days/DayFile.h"

namespace kelvo {

namespace {

const QString kCaption = QStringLiteral("Kelvo Dayglass");
const QString kExitQuestion =
    QStringLiteral("Are you sure you want to exit Kelvo Dayglass? This will close the program completely.");
const QString kExitTitle = QStringLiteral("Close monitor?");
// The gap under the list, 200 twips at the usual 15 twips a pixel.
constexpr int kListGap = 13;

}  // namespace

Monitor::Monitor(MonitorContext ctx, QWidget* parent) : QMainWindow(parent), m_ctx(std::move(ctx)) {
    setObjectName(QStringLiteral("Monitor"));
    setWindowTitle(kCaption);
    m_usesIcon = m_ctx.icon.isAvailable();
    // With an icon to come back through, the window keeps out of the task bar
    // and cannot be minimised or maximised by hand. Without one, minimising
    // is how it goes out of sight, and the task bar is how it comes back.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    flags |= m_usesIcon ? Qt::Tool : (Qt::Window | Qt::WindowMinimizeButtonHint);
    setWindowFlags(flags);

    buildControls();
    buildMenus();

    m_minuteTimer = new QTimer(this);
    m_minuteTimer->setObjectName(QStringLiteral("Timer1"));
    m_minuteTimer->setInterval(kTickMs);
    connect(m_minuteTimer, &QTimer::timeout, this, &Monitor::tick);
    m_minuteTimer->start();

    ScreenKeys::install(this, [this] { putAway(); });
}

Monitor::~Monitor() {
    m_ctx.icon.remove();
}

void Monitor::buildControls() {
    m_area = new QWidget(this);
    setCentralWidget(m_area);
    m_area->installEventFilter(this);

    m_mainCal = new QCalendarWidget(m_area);
    m_mainCal->setObjectName(QStringLiteral("MainCal"));
    m_mainCal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    nameCalendarParts(m_mainCal, QStringLiteral("Date to show"));
    connect(m_mainCal, &QCalendarWidget::selectionChanged, this, &Monitor::dateChosen);
    // A click on the date already selected (the calendar may start on another
    // day than the one shown) changes no selection, yet chooses that date.
    connect(m_mainCal, &QCalendarWidget::clicked, this, &Monitor::dateChosen);

    // Created before the time and the Close button: Tab goes from the date
    // to the day it shows, and Close comes last.
    m_dayFrame = new QGroupBox(QStringLiteral("Schedule:"), m_area);
    m_dayFrame->setObjectName(QStringLiteral("Frame1"));
    m_todayIsLabel = new QLabel(m_dayFrame);
    m_todayIsLabel->setObjectName(QStringLiteral("TodayIsLabel"));
    QFont headingFont = m_todayIsLabel->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 4);
    m_todayIsLabel->setFont(headingFont);
    m_blockList = new QListWidget(m_dayFrame);
    m_blockList->setObjectName(QStringLiteral("List1"));
    QFont listFont(QStringLiteral("Courier New"), 12);
    listFont.setStyleHint(QFont::Monospace);
    listFont.setBold(true);
    m_blockList->setFont(listFont);
    auto* dayLayout = new QVBoxLayout(m_dayFrame);
    dayLayout->setContentsMargins(dayLayout->contentsMargins().left(), dayLayout->contentsMargins().top(),
                                  dayLayout->contentsMargins().right(), kListGap);
    dayLayout->addWidget(m_todayIsLabel);
    dayLayout->addWidget(m_blockList, 1);
    m_dayFrame->hide();

    m_buttonFrame = new QGroupBox(QStringLiteral("Current Time Is:"), m_area);
    m_buttonFrame->setObjectName(QStringLiteral("ButtonFrame"));
    m_timeNow = new QLabel(QStringLiteral("9:00 am"), m_buttonFrame);
    m_timeNow->setObjectName(QStringLiteral("Label6"));
    m_timeNow->setAlignment(Qt::AlignCenter);
    QFont timeFont = m_timeNow->font();
    timeFont.setPointSize(timeFont.pointSize() * 2);
    timeFont.setBold(true);
    m_timeNow->setFont(timeFont);
    auto* timeLayout = new QVBoxLayout(m_buttonFrame);
    timeLayout->addWidget(m_timeNow);

    m_quitButton = new QPushButton(QStringLiteral("Close"), m_area);
    m_quitButton->setObjectName(QStringLiteral("QuitButton"));
    // Reacts as soon as it is pressed down, not when it is let go.
    connect(m_quitButton, &QPushButton::pressed, this, &Monitor::putAway);
    enterPressesButtons(m_quitButton->parentWidget());

    m_waiting = new QLabel(QStringLiteral("Please Wait While Your Times Are Found..."), m_area);
    m_waiting->setObjectName(QStringLiteral("Label1"));
}

void Monitor::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(QStringLiteral("Exit Kelvo Dayglass"), this, &Monitor::askExit);
    exit->setObjectName(QStringLiteral("mnuExit"));

    m_popup = new QMenu(QStringLiteral("&Resources"), this);
    m_popup->setObjectName(QStringLiteral("mPopupSys"));
    for (int k = 0; k < MonitorRules::kMenuResources; ++k) {
        QAction* item = m_popup->addAction(QString());
        item->setObjectName(QStringLiteral("mR%1").arg(k + 1));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, k] { chooseResource(k); });
        m_resourceItems << item;
    }
    m_divider = m_popup->addAction(MonitorRules::kDividerCaption);
    m_divider->setObjectName(QStringLiteral("mnuDivide1"));
    m_divider->setEnabled(false);
    QAction* popExit = m_popup->addAction(QStringLiteral("&Exit"), this, &Monitor::askExit);
    popExit->setObjectName(QStringLiteral("mPopExit"));
    // Without a notification area the resources are offered in the window's own menu bar.
    if (!m_usesIcon)
        menuBar()->addMenu(m_popup);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* aboutItem = help->addAction(QStringLiteral("About"), this, &Monitor::about);
    aboutItem->setObjectName(QStringLiteral("mnuAbout"));

    connect(&m_ctx.icon, &NotificationIcon::clicked, this, [this] {
        if (!m_ended)
            m_popup->popup(QCursor::pos());
    });
}

bool Monitor::start() {
    if (m_usesIcon)
        m_ctx.icon.add(windowIcon(), kCaption, m_popup);
    m_currentDay = m_ctx.clock.now();
    if (!MonitorRules::readStart(m_ctx.dir, m_start)) {
        fail(MonitorRules::kLabsError);
        return false;
    }
    // The calendar holds only dates of the school year; outside it, the list
    // shows the day the calendar can select, so the two always agree and a
    // refused click has a date to return to.
    m_displayDay = MonitorRules::nearestSchoolDay(m_currentDay.date(), m_start.firstDay, m_start.lastDay);
    fillMenu(m_start.resources);
    // Nothing is lost when this fails (a share the monitor may only read): a
    // missing day file reads as a day with every block free.
    (void)DayFile::createMissing(m_ctx.dir, m_start.resources, m_displayDay);
    m_todayIsLabel->setText(QStringLiteral("Schedules for Today"));
    m_resettingDate = true;
    if (m_start.firstDay <= m_start.lastDay)
        m_mainCal->setDateRange(m_start.firstDay, m_start.lastDay);
    m_mainCal->setSelectedDate(m_displayDay);
    m_resettingDate = false;
    // The time is right from the first moment the window can be seen.
    updateTime();
    if (!m_usesIcon)
        showFillingScreen(this);
    return true;
}

void Monitor::fillMenu(const QStringList& resources) {
    const MonitorRules::Menu menu = MonitorRules::menuFor(resources);
    for (int k = 0; k < m_resourceItems.size(); ++k) {
        const bool used = k < menu.resources.size();
        m_resourceItems[k]->setText(used ? menu.resources[k] : QString());
        m_resourceItems[k]->setVisible(used);
    }
    m_divider->setText(menu.divider);
}

void Monitor::tick() {
    if (m_ended)
        return;
    updateTime();
    if (!m_chosen.isNull())
        refresh(/*keepPlace=*/true);
}

void Monitor::updateTime() {
    m_timeNow->setText(MonitorRules::timeLabel(m_ctx.clock.now().time()));
}

void Monitor::chooseResource(int index) {
    if (m_ended || index < 0 || index >= m_start.resources.size() || index >= MonitorRules::kMenuResources)
        return;
    updateTime();
    bringToFront();
    m_chosen = m_start.resources[index];
    refresh();
}

void Monitor::bringToFront() {
    showFillingScreen(this);
}

void Monitor::refresh(bool keepPlace) {
    const QString folder = m_ctx.dir.resourceFolder(m_chosen);
    m_curSchPath = folder.isEmpty() ? QString() : folder + u'/';
    if (m_dayFrame->title() != m_chosen)
        m_dayFrame->setTitle(m_chosen);
    m_dayFrame->show();
    m_waiting->hide();
    layOutDay(keepPlace);
}

void Monitor::layOutDay(bool keepPlace) {
    m_todayIsLabel->setText(MonitorRules::dayHeading(m_displayDay));
    m_blockList->setAccessibleName(QStringLiteral("Schedule for ") + m_todayIsLabel->text());
    m_curSchFile = DayFile::fileName(m_displayDay);
    // Most minutes nothing the day is made of changed: a look at each file
    // is enough, and nothing is read.
    QList<FileStamp> inputs = MonitorRules::inputsOf(m_ctx.dir, m_chosen, m_displayDay);
    const QString laidOut = m_chosen + u'|' + m_displayDay.toString(Qt::ISODate);
    if (keepPlace && laidOut == m_laidOut && inputs == m_laidOutInputs)
        return;
    m_laidOut.clear();
    const MonitorRules::ShownDay day = MonitorRules::layOut(m_ctx.dir, m_chosen, m_displayDay, m_start.resources);
    switch (day.kind) {
        case MonitorRules::ShownDay::Kind::Shown:
            m_laidOut = laidOut;
            m_laidOutInputs = std::move(inputs);
            showLines(day.lines);
            // A line the keyboard or a screen reader stands on is not taken away each minute.
            if (m_blockList->count() > 0 && (!keepPlace || m_blockList->currentRow() < 0))
                m_blockList->setCurrentRow(0);
            break;
        case MonitorRules::ShownDay::Kind::NoFolder: showLines({}); break;
        case MonitorRules::ShownDay::Kind::Unreadable:
            // Said in the list rather than in a box: a wall screen has nobody to
            // answer a box each minute, and the next tick tries again.
            showLines({day.error});
            break;
        case MonitorRules::ShownDay::Kind::NotSetUp: fail(MonitorRules::kTimeTypeError); break;
    }
}

void Monitor::showLines(const QStringList& lines) {
    // Most minutes change nothing: only the lines that differ are replaced, so
    // only they are painted again.
    if (m_blockList->count() != lines.size()) {
        m_blockList->clear();
        m_blockList->addItems(lines);
        return;
    }
    for (int i = 0; i < lines.size(); ++i)
        if (m_blockList->item(i)->text() != lines[i])
            m_blockList->item(i)->setText(lines[i]);
}

void Monitor::dateChosen() {
    if (m_resettingDate || m_ended)
        return;
    const QDate date = m_mainCal->selectedDate();
    if (date == m_displayDay)
        return;
    if (m_start.inactive.contains(date)) {
        m_resettingDate = true;
        m_mainCal->setSelectedDate(m_displayDay);
        m_resettingDate = false;
        return;
    }
    m_displayDay = date;
    if (!m_chosen.isNull())
        layOutDay();
}

void Monitor::putAway() {
    if (m_ended)
        return;
    if (m_usesIcon)
        hide();
    else
        showMinimized();
}

void Monitor::askExit() {
    if (m_ended)
        return;
    if (m_ctx.prompter.yesNo(kExitTitle, kExitQuestion))
        endProgram(ProgramEnd::kNormal);
}

void Monitor::about() {
    m_ctx.prompter.message(
        QStringLiteral("Kelvo Dayglass %1\n\nShows one resource's schedule of the day and the current time, "
                       "laid out again every minute from the schedules saved in Kelvodesk.")
            .arg(QStringLiteral(KELVO_VERSION)));
}

void Monitor::fail(const QString& text) {
    if (m_ended)
        return;
    // Ended before the message, so that no tick or menu acts while it is shown.
    m_ended = true;
    m_minuteTimer->stop();
    m_ctx.prompter.message(text);
    m_ctx.icon.remove();
    hide();
    m_ctx.end.end(ProgramEnd::kFailed);
}

void Monitor::endProgram(int exitCode) {
    if (m_ended)
        return;
    m_ended = true;
    m_minuteTimer->stop();
    m_ctx.icon.remove();
    hide();
    m_ctx.end.end(exitCode);
}

void Monitor::closeEvent(QCloseEvent* event) {
    // The close box, logging off and shutting down all end the program, with
    // no question asked: nothing here is ever unsaved.
    endProgram(ProgramEnd::kNormal);
    event->accept();
}

bool Monitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize)
        placeControls();
    return QMainWindow::eventFilter(watched, event);
}

void Monitor::placeControls() {
    const int w = m_area->width();
    const int h = m_area->height();
    const QSize cal = m_mainCal->sizeHint();
    const int calLeft = std::max(0, w - cal.width() * 11 / 10);
    const int calTop = h / 10;
    m_mainCal->setGeometry(calLeft, calTop, cal.width(), cal.height());

    const int frameHeight = m_buttonFrame->sizeHint().height();
    const int frameTop = calTop + cal.height() * 3 / 2;
    m_buttonFrame->setGeometry(calLeft, frameTop, cal.width(), frameHeight);
    const QSize quit = m_quitButton->sizeHint();
    m_quitButton->setGeometry(calLeft, frameTop + 2 * frameHeight, std::max(quit.width(), cal.width() / 2),
                              quit.height());

    // The schedule keeps the same margin on its left as the calendar on its right.
    const int dayLeft = std::max(0, w - calLeft - cal.width());
    m_dayFrame->setGeometry(dayLeft, h / 10, std::max(0, calLeft - 2 * dayLeft), h * 8 / 10);

    const QSize wait = m_waiting->sizeHint();
    m_waiting->setGeometry(std::max(0, (calLeft - wait.width()) / 2), (h - wait.height()) / 2, wait.width(),
                           wait.height());
}

}  // namespace kelvo
