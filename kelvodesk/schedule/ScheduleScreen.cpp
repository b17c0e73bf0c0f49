#include "ScheduleScreen.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "AccessibleNames.h"
#include "AdminLabelDialog.h"
#include "HistoryDialog.h"
#include "AppContext.h"
#include "DropDown.h"
#include "MyReservationsDialog.h"
#include "SaveFlow.h"
#include "ScheduleScreenNames.h"
#include "ScreenKeys.h"

namespace kelvo {

namespace {

namespace Names = ScheduleNames;

const QString kWaiting = QStringLiteral("Please Wait While Your Times Are Found...");
const QString kChoose =
    QStringLiteral("Choose the schedule you want to use by choosing it in the drop-down list above.");
const QString kChooseActivity = QStringLiteral("Choose Activity...");
const QString kAdminSignedIn = QStringLiteral("Signed in as resource administrator.");
const QString kDefaultLabel = QStringLiteral("Reserved");
const QString kChangeQuestion = QStringLiteral(
    "You have made changes to the schedule. If you change schedules without first pressing the SAVE "
    "button, those changes will be lost. Do you want to continue and lose your changes?");

}  // namespace

ScheduleScreen::ScheduleScreen(AppContext& ctx, QWidget* parent) : ScreenBase(parent), m_ctx(ctx), m_session(ctx) {
    setObjectName(Names::kScreen);
    setWindowTitle(QStringLiteral("Kelvo"));
    setWindowFlag(Qt::FramelessWindowHint);
    m_background.load(m_ctx.state.settings.BackgroundImage);
    buildScreen();
}

void ScheduleScreen::buildScreen() {
    m_chooserFrame = new QGroupBox(QStringLiteral("Choose The Schedule You Want To View:"), this);
    m_chooserFrame->setObjectName(Names::kChooserFrame);
    m_resourceChooser = new DropDown(m_chooserFrame);
    m_resourceChooser->setObjectName(Names::kResourceChooser);
    m_resourceChooser->setEditable(false);
    (new QVBoxLayout(m_chooserFrame))->addWidget(m_resourceChooser);

    m_dayFrame = new QGroupBox(this);
    m_dayFrame->setObjectName(Names::kDayFrame);
    m_todayIs = new QLabel(m_dayFrame);
    m_todayIs->setObjectName(Names::kTodayIs);
    QFont heading = m_todayIs->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    heading.setBold(true);
    m_todayIs->setFont(heading);
    m_directions = new QLabel(
        QStringLiteral("Check a time block to reserve it. You can uncheck your reserved times to cancel them."),
        m_dayFrame);
    m_directions->setObjectName(Names::kDirections);
    m_directions->setWordWrap(true);
    m_othersNote = new QLabel(m_dayFrame);
    m_othersNote->setObjectName(Names::kOthersNote);
    m_othersNote->setWordWrap(true);
    m_othersNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The line keeps its place, shown or not: the blocks under it must not
    // move while the teacher is about to click one. Two lines hold a note;
    // several at once run on, and all of them are in its tooltip.
    m_othersNote->setFixedHeight(2 * m_othersNote->fontMetrics().lineSpacing() + 2 * m_othersNote->margin());
    QSizePolicy notePolicy = m_othersNote->sizePolicy();
    notePolicy.setRetainSizeWhenHidden(true);
    m_othersNote->setSizePolicy(notePolicy);
    m_othersNote->hide();
    m_blockList = new QListWidget(m_dayFrame);
    m_blockList->setObjectName(Names::kBlockList);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPointSizeF(m_blockList->font().pointSizeF() * 1.1);
    m_blockList->setFont(fixed);
    m_blockList->installEventFilter(this);
    m_save = new QPushButton(QStringLiteral("Save Changes"), m_dayFrame);
    m_save->setObjectName(Names::kSave);
    m_save->hide();
    m_history = new QPushButton(QStringLiteral("History"), m_dayFrame);
    m_history->setObjectName(Names::kHistory);
    m_history->setToolTip(QStringLiteral("The changes saved to this day"));
    // Beside the day's heading: it is about the day as a whole.
    auto* dayHeading = new QHBoxLayout;
    dayHeading->addWidget(m_todayIs, 1);
    dayHeading->addWidget(m_history);
    auto* dayLayout = new QVBoxLayout(m_dayFrame);
    dayLayout->addLayout(dayHeading);
    dayLayout->addWidget(m_directions);
    dayLayout->addWidget(m_othersNote);
    dayLayout->addWidget(m_blockList, 1);
    dayLayout->addWidget(m_save, 0, Qt::AlignHCenter);
    m_dayFrame->hide();

    m_waiting = new QLabel(kWaiting, this);
    m_waiting->setObjectName(Names::kWaiting);
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setWordWrap(true);
    QFont big = m_waiting->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    m_waiting->setFont(big);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(Names::kCalendar);
    m_calendar->setGridVisible(true);
    nameCalendarParts(m_calendar, QStringLiteral("Date to view"));

    m_info = new QGroupBox(QStringLiteral("User Info:"), this);
    m_info->setObjectName(Names::kInfoFrame);
    m_infoCaption = new QLabel(m_info);
    m_infoCaption->setObjectName(Names::kInfoCaption);
    m_pendingList = new QListWidget(m_info);
    m_pendingList->setObjectName(Names::kPendingList);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), m_info);
    m_refresh->setObjectName(Names::kRefresh);
    m_reserveAs = new QLabel(kDefaultLabel, m_info);
    m_reserveAs->setObjectName(Names::kReserveAs);
    m_reserveAs->setFrameShape(QFrame::Box);
    m_reserveAs->setWordWrap(true);
    m_changeLabel = new QPushButton(QStringLiteral("Change..."), m_info);
    m_changeLabel->setObjectName(Names::kChangeReserveAs);
    m_activityCaption = new QLabel(QStringLiteral("Activity Description (Choose One):"), m_info);
    m_activityCaption->setObjectName(Names::kActivityCaption);
    m_activityChooser = new DropDown(m_info);
    m_activityChooser->setObjectName(Names::kActivityChooser);
    m_activityChooser->setEditable(false);
    nameByLabel(m_activityCaption, m_activityChooser);
    auto* infoLayout = new QVBoxLayout(m_info);
    infoLayout->addWidget(m_infoCaption);
    infoLayout->addWidget(m_pendingList, 1);
    infoLayout->addWidget(m_refresh, 0, Qt::AlignHCenter);
    infoLayout->addWidget(m_reserveAs);
    infoLayout->addWidget(m_changeLabel, 0, Qt::AlignHCenter);
    infoLayout->addStretch(0);
    infoLayout->addWidget(m_activityCaption);
    infoLayout->addWidget(m_activityChooser);

    m_exitFrame = new QFrame(this);
    m_exitFrame->setObjectName(Names::kExitFrame);
    m_exitFrame->setAutoFillBackground(true);
    QPalette red = m_exitFrame->palette();
    red.setColor(QPalette::Window, QColor(0xc0, 0x20, 0x20));
    m_exitFrame->setPalette(red);
    m_exit = new QPushButton(QStringLiteral("Exit"), m_exitFrame);
    m_exit->setObjectName(Names::kExit);
    auto* exitLayout = new QHBoxLayout(m_exitFrame);
    exitLayout->setContentsMargins(4, 4, 4, 4);
    exitLayout->addWidget(m_exit);

    // Enter presses the button that has the keyboard, as the Space bar does.
    for (QPushButton* b : {m_save, m_history, m_refresh, m_changeLabel, m_exit})
        b->setAutoDefault(true);

    // Tab follows the screen's bands: the chooser and the calendar beside it at
    // the top, the day below the chooser (its History beside its heading, its
    // save button under it), the panel under the calendar, and Exit at the foot. That is also the order of the work:
    // resource, date, blocks, save.
    chainTabOrder({m_resourceChooser, m_calendar, m_history, m_blockList, m_save, m_pendingList, m_refresh,
                   m_changeLabel, m_activityChooser, m_exit});

    connect(m_resourceChooser, &QComboBox::activated, this, &ScheduleScreen::chooseResource);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { chooseDate(m_calendar->selectedDate()); });
    connect(m_blockList, &QListWidget::itemChanged, this, &ScheduleScreen::blockTicked);
    connect(m_blockList, &QListWidget::currentRowChanged, this, &ScheduleScreen::blockClicked);
    connect(m_save, &QPushButton::clicked, this, &ScheduleScreen::saveChanges);
    connect(m_history, &QPushButton::clicked, this, &ScheduleScreen::showHistory);
    connect(m_refresh, &QPushButton::clicked, this, &ScheduleScreen::refreshPending);
    m_pendingCheck = new QTimer(this);
    m_pendingCheck->setInterval(20);
    connect(m_pendingCheck, &QTimer::timeout, this, [this] {
        // The check starts once the panel has drawn the remembered answer
        // (eventFilter); a panel that is not drawn, as in a minimised window,
        // does not hold it back for long.
        if (!m_session.checkStarted() && m_checkArmed.elapsed() >= kCheckUndrawnAfterMs)
            m_session.startCheck();
        if (m_session.checkDone())
            takeCheckedPending();
    });
    m_pendingList->viewport()->installEventFilter(this);
    // Other workstations' saves to the shown day show while it is on view.
    m_dayCheck = new QTimer(this);
    m_dayCheck->setInterval(kDayCheckMs);
    connect(m_dayCheck, &QTimer::timeout, this, &ScheduleScreen::followOthers);
    connect(m_changeLabel, &QPushButton::clicked, this, &ScheduleScreen::changeLabel);
    connect(m_exit, &QPushButton::clicked, this, &ScheduleScreen::exitScreen);
    // Esc leaves at once, without the unsaved-changes question; closing
    // says finished(), which brings back the sign-in screen.
    ScreenKeys::install(this, [this] { close(); });
    addMyReservations();
}

// Under "Refresh", for a signed-in user (managers too): the administrator
// reserves under a label that is no one's name, so has no reservations of
// their own to list.
void ScheduleScreen::addMyReservations() {
    m_myReservations = new QPushButton(QStringLiteral("My Reservations"), m_info);
    m_myReservations->setObjectName(Names::kMyReservations);
    m_myReservations->setAutoDefault(true);
    auto* infoLayout = qobject_cast<QVBoxLayout*>(m_info->layout());
    infoLayout->insertWidget(infoLayout->indexOf(m_refresh) + 1, m_myReservations, 0, Qt::AlignHCenter);
    QWidget::setTabOrder(m_refresh, m_myReservations);
    m_myReservations->setVisible(!m_ctx.state.AdminScheduling);
    connect(m_myReservations, &QPushButton::clicked, this, &ScheduleScreen::showMyReservations);
}

void ScheduleScreen::showMyReservations() {
    MyReservationsDialog dialog(
        m_ctx, m_session.names(), m_session.inactiveDates(),
        [this](const QString& resource, const QDate& date) { return openReservation(resource, date); }, this);
    dialog.exec();
}

bool ScheduleScreen::openReservation(const QString& resource, const QDate& date) {
    const int index = m_session.names().indexOf(resource);
    if (index < 0)
        return false;
    // A date made inactive since it was reserved is refused as a click on it is.
    if (m_session.inactive(date)) {
        m_ctx.prompter.message(m_ctx.state.settings.InactiveMessage);
        return false;
    }
    if (!confirmDiscard(kChangeQuestion))
        return false;
    // The question is answered: the changes go, and neither step below asks again.
    setMadeChanges(false);
    if (m_session.chosen() < 0) {
        m_session.setDisplayDay(date);
        const QSignalBlocker block(m_calendar);
        m_calendar->setSelectedDate(date);
    }
    if (m_session.chosen() != index || date == m_session.displayDay())
        chooseResource(index);
    // The calendar takes the date as a click on it does, with the same checks.
    if (m_session.chosen() == index && date != m_session.displayDay())
        m_calendar->setSelectedDate(date);
    m_blockList->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ScheduleScreen::open() {
    const ProgramState& state = m_ctx.state;
    const bool inSchoolYear = m_session.open();
    for (const ResourceEntry& r : m_session.resources())
        m_resourceChooser->addItem(r.bareName);
    m_resourceChooser->setCurrentIndex(-1);
    if (!inSchoolYear) {
        endProgram(ScheduleSession::kOutsideSchoolYear);
        return false;
    }
    {
        // Limiting the range may move the selection; that is no choice of the user's.
        const QSignalBlocker block(m_calendar);
        m_calendar->setDateRange(state.FirstDayofSchool, state.LastDayOfSchool);
        m_calendar->setSelectedDate(m_session.displayDay());
    }
    m_madeChanges = false;

    if (state.AdminScheduling) {
        m_infoCaption->setText(QStringLiteral("Label Reserves As:"));
        m_pendingList->hide();
        m_refresh->hide();
        m_reserveAs->show();
        m_changeLabel->show();
        setWaitingText(QStringLiteral("***\n") + kAdminSignedIn + QStringLiteral("\n***"));
        m_directions->setText(kAdminSignedIn);
    } else {
        m_infoCaption->setText(QStringLiteral("Currently Scheduled For:"));
        nameByLabel(m_infoCaption, m_pendingList);
        m_pendingList->show();
        m_refresh->show();
        m_reserveAs->hide();
        m_changeLabel->hide();
    }

    // Activity reporting: which resources collect it, and the choices offered.
    m_activityChooser->addItem(kChooseActivity);
    m_activityChooser->addItems(m_session.readActivity());
    m_activityChooser->setCurrentIndex(0);
    if (!state.settings.ActivityEnabled) {
        m_activityCaption->hide();
        m_activityChooser->hide();
    }

    if (state.IsManager && !state.AdminScheduling) {
        const QString signedIn =
            QStringLiteral("Signed in as ") + state.CurrentUser + QStringLiteral(" with manager rights.");
        setWaitingText(QStringLiteral("***\n") + signedIn + QStringLiteral("\n***"));
        m_directions->setText(signedIn);
    }
    return true;
}

void ScheduleScreen::afterShown() {
    if (m_ctx.state.AdminScheduling || m_ended)
        return;
    refreshPending();
}

void ScheduleScreen::refreshPending() {
    settlePending();
    m_pendingList->clear();
    const ScheduleSession::PendingShown shown = m_session.refreshPending();
    showPending(shown);
    if (m_session.checking()) {
        m_checkArmed.start();
        m_pendingCheck->start();
    }
    if (!m_ctx.state.IsManager)
        setWaitingText(kChoose);
}

void ScheduleScreen::showPending(const ScheduleSession::PendingShown& shown) {
    if (shown.linesChanged) {
        m_pendingList->clear();
        m_pendingList->addItems(shown.lines);
    }
    if (!shown.errors.isEmpty())
        m_ctx.prompter.message(shown.errors.join(u'\n'));
}

void ScheduleScreen::takeCheckedPending() {
    if (!m_session.checking())
        return;
    m_pendingCheck->stop();
    showPending(m_session.takeChecked());
}

// Limits are judged on checked counts only: a tick made before the check is
// done waits for it.
void ScheduleScreen::settlePending() {
    takeCheckedPending();
}

void ScheduleScreen::showHistory() {
    const int chosen = m_session.chosen();
    if (chosen < 0 || chosen >= m_session.resources().size())
        return;
    HistoryDialog history(m_ctx, m_session.resources()[chosen].bareName, m_session.displayDay(), this);
    history.exec();
}

void ScheduleScreen::endProgram(const QString& message) {
    m_ended = true;
    m_ctx.prompter.message(message);
    m_ctx.programEnd.end(ProgramEnd::kFailed);
}

bool ScheduleScreen::confirmDiscard(const QString& question) {
    return !m_madeChanges || m_ctx.prompter.yesNo(question);
}

void ScheduleScreen::chooseResource(int index) {
    if (index < 0 || index >= m_session.resources().size())
        return;
    if (!confirmDiscard(kChangeQuestion)) {
        m_resourceChooser->setCurrentIndex(m_session.chosen());
        return;
    }
    QString fatal;
    std::optional<LoadedDay> day = m_session.choose(index, &fatal);
    if (!day) {
        if (!fatal.isEmpty())
            endProgram(fatal);
        // The day could not be read: the screen stays on what it showed.
        m_resourceChooser->setCurrentIndex(m_session.chosen());
        return;
    }
    m_resourceChooser->setCurrentIndex(index);
    m_dayFrame->setTitle(m_session.resources()[index].bareName);
    m_dayFrame->show();
    m_waiting->hide();

    const bool activityShown = m_session.activityOn(index);
    m_activityCaption->setVisible(activityShown);
    m_activityChooser->setVisible(activityShown);
    showDay(m_session.displayDay(), *day);
}

void ScheduleScreen::chooseDate(const QDate& date) {
    if (!date.isValid() || date == m_session.displayDay())
        return;
    auto putBack = [this] {
        const QSignalBlocker block(m_calendar);
        m_calendar->setSelectedDate(m_session.displayDay());
    };
    if (m_session.inactive(date)) {
        m_ctx.prompter.message(m_ctx.state.settings.InactiveMessage);
        putBack();
        return;
    }
    if (!confirmDiscard(kChangeQuestion)) {
        putBack();
        return;
    }
    if (m_session.chosen() < 0) {
        m_session.setDisplayDay(date);
        return;
    }
    std::optional<LoadedDay> day = loadShownDay(date);
    if (!day) {
        // The day could not be read: the calendar goes back to the day on screen.
        putBack();
        return;
    }
    showDay(date, *day);
}

std::optional<LoadedDay> ScheduleScreen::loadShownDay(const QDate& date) {
    QString fatal;
    std::optional<LoadedDay> day = m_session.loadDay(m_session.chosen(), date, &fatal);
    if (!fatal.isEmpty())
        endProgram(fatal);
    return day;
}

void ScheduleScreen::showDay(const QDate& date, const LoadedDay& day) {
    setMadeChanges(false);
    m_session.show(date, day);
    m_othersNote->clear();
    m_othersNote->setToolTip({});
    m_othersNote->hide();
    m_dayCheck->start();
    m_todayIs->setText(longDate(date));
    m_blockList->setAccessibleName(QStringLiteral("Schedule for ") + longDate(date));
    fillList();
}

void ScheduleScreen::fillList() {
    m_programTicks = true;
    m_blockList->clear();
    for (const DayBlock& b : m_session.blocks()) {
        auto* item = new QListWidgetItem(displayLine(b.label, b.holder), m_blockList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(b.ticked() ? Qt::Checked : Qt::Unchecked);
    }
    if (m_blockList->count() > 0)
        m_blockList->setCurrentRow(0);
    m_programTicks = false;
}

void ScheduleScreen::updateLine(int row) {
    QListWidgetItem* item = m_blockList->item(row);
    if (!item)
        return;
    const bool was = m_programTicks;
    m_programTicks = true;
    const DayBlock& b = m_session.blocks()[row];
    item->setText(displayLine(b.label, b.holder));
    item->setCheckState(b.ticked() ? Qt::Checked : Qt::Unchecked);
    m_programTicks = was;
}

QString ScheduleScreen::person() const {
    return m_ctx.state.AdminScheduling ? m_reserveAs->text().trimmed() : m_ctx.state.CurrentUser;
}

void ScheduleScreen::blockTicked(QListWidgetItem* item) {
    if (m_programTicks || m_session.chosen() < 0)
        return;
    const int row = m_blockList->row(item);
    if (row < 0 || row >= m_session.blocks().size())
        return;
    const bool wants = item->checkState() == Qt::Checked;
    settlePending();
    const ReserveContext context =
        m_session.reserveContext(person(), m_activityChooser->currentText(), m_activityChooser->currentIndex() <= 0);
    if (m_session.tick(row, wants, context).madeChanges)
        setMadeChanges(true);
    updateLine(row);
}

void ScheduleScreen::blockClicked(int row) {
    if (row < 0 || row >= m_session.blocks().size())
        return;
    const QString& activity = m_session.blocks()[row].activity;
    if (!activity.isEmpty()) {
        const int found = m_activityChooser->findText(activity, Qt::MatchExactly);
        if (found >= 0)
            m_activityChooser->setCurrentIndex(found);
    } else if (m_activityChooser->isVisible() && m_activityChooser->count() > 0) {
        m_activityChooser->setCurrentIndex(0);
    }
}

void ScheduleScreen::setMadeChanges(bool on) {
    // "Save Changes" goes out of sight once saved; the keyboard goes back to
    // the day it came from instead of to whatever follows in the Tab order.
    if (!on && focusWidget() == m_save)
        m_blockList->setFocus(Qt::OtherFocusReason);
    m_madeChanges = on;
    m_save->setVisible(on);
}

void ScheduleScreen::saveChanges() {
    if (m_session.chosen() < 0)
        return;
    const SaveOutcomeForScreen saved = saveDay(m_ctx, m_session.saveRequest(m_activityChooser->currentText()));
    switch (saved.result) {
        case SaveResult::NotSaved: return;
        case SaveResult::RequestOnly: setMadeChanges(false); return;
        case SaveResult::Saved: break;
    }
    // The day as the file now holds it, with what other workstations saved;
    // the user's pending time follows the file.
    const QList<DayBlock> before = m_session.blocks();
    const int row = m_blockList->currentRow();
    if (std::optional<LoadedDay> day = loadShownDay(m_session.displayDay())) {
        showDay(m_session.displayDay(), *day);
        // The same day again: the user stays on the line they were on.
        if (row >= 0 && row < m_blockList->count())
            m_blockList->setCurrentRow(row);
    } else {
        // Saved, but the day cannot be read back: show no blocks rather than
        // ones a later save would merge against stale entries.
        m_session.clearBlocks();
        fillList();
        setMadeChanges(false);
        return;
    }
    m_session.countSaved(before);
}

void ScheduleScreen::setDayCheckInterval(int ms) {
    m_dayCheck->setInterval(ms);
}

void ScheduleScreen::followOthers() {
    // Never under a question or an open list: the screen is in the middle of
    // something its blocks must not change under.
    if (m_ended || QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        !m_session.shownDayChanged())
        return;
    const ScheduleSession::OthersChanges changes = m_session.followOthers(m_madeChanges);
    if (!changes.read)
        return;
    for (const int row : changes.rows)
        updateLine(row);
    if (m_madeChanges != changes.madeChanges)
        setMadeChanges(changes.madeChanges);
    if (!changes.notes.isEmpty()) {
        m_othersNote->setText(changes.notes.join(u' '));
        m_othersNote->setToolTip(changes.notes.join(u'\n'));
        m_othersNote->show();
    }
}

void ScheduleScreen::changeLabel() {
    if (const auto label = AdminLabelDialog::ask(m_ctx, m_reserveAs->text(), this))
        m_reserveAs->setText(label->trimmed());
}

void ScheduleScreen::exitScreen() {
    if (!confirmDiscard(QStringLiteral("You have made changes to the schedule. If you exit without first pressing the "
                                       "SAVE button, those changes will be lost. Do you want to continue and lose "
                                       "your changes?")))
        return;
    close();
}

bool ScheduleScreen::eventFilter(QObject* watched, QEvent* event) {
    // Once the panel is drawn with the remembered answer, after that paint.
    if (watched == m_pendingList->viewport() && event->type() == QEvent::Paint && m_session.checking() &&
        !m_session.checkStarted())
        QTimer::singleShot(0, this, [this] { m_session.startCheck(); });
    if (watched == m_blockList && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        // The Space bar never ticks: scrolling through the list with the
        // keyboard must not reserve by accident.
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return true;
        // Enter ticks or unticks the current block, as a click on its box does.
        // The key is used up here, so no screen-wide Enter acts on it as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            tickByKey();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScheduleScreen::tickByKey() {
    QListWidgetItem* item = m_blockList->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable) || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // The same change of state a click on the box makes: itemChanged then runs
    // blockTicked with its rules, questions and messages.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void ScheduleScreen::paintEvent(QPaintEvent*) {
    paintStretched(this, m_background);
    // Today's files are made once the screen is on view, after this paint.
    if (!m_todaysFilesAsked) {
        m_todaysFilesAsked = true;
        QTimer::singleShot(0, this, [this] {
            if (!m_ended)
                m_session.makeTodaysFiles();
        });
    }
}

void ScheduleScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutScreen();
}

void ScheduleScreen::layoutScreen() {
    const int w = width();
    const int h = height();
    const int panelWidth = std::max(280, w / 4);
    const int left = static_cast<int>(w - 1.1 * panelWidth);
    const int calendarTop = static_cast<int>(0.1 * h);
    const int calendarHeight = std::max(m_calendar->sizeHint().height(), static_cast<int>(0.28 * h));
    m_calendar->setGeometry(left, calendarTop, panelWidth, calendarHeight);
    const int infoTop = calendarTop + calendarHeight + 12;
    const int infoBottom = h - calendarTop;
    m_info->setGeometry(left, infoTop, panelWidth, std::max(120, infoBottom - infoTop));

    const int area = std::max(200, left - 20);
    const int chooserWidth = std::min(area - 40, std::max(360, area / 2));
    const int chooserHeight = m_chooserFrame->sizeHint().height();
    const int chooserTop = static_cast<int>(0.05 * h);
    m_chooserFrame->setGeometry((area - chooserWidth) / 2, chooserTop, chooserWidth, chooserHeight);

    const int bh = m_exit->sizeHint().height();
    const int exitWidth = std::max(140, m_exit->sizeHint().width() + 40);
    const int exitTop = static_cast<int>(h - 1.5 * bh - (bh + 8));
    m_exitFrame->setGeometry((w - exitWidth) / 2, exitTop, exitWidth, bh + 8);

    const int frameTop = static_cast<int>(chooserTop + 1.5 * chooserHeight);
    const int frameWidth = std::min(area - 40, std::max(chooserWidth, area * 3 / 4));
    m_dayFrame->setGeometry((area - frameWidth) / 2, frameTop, frameWidth, std::max(200, exitTop - 16 - frameTop));

    // The waiting text is sized to its words and centred in the space left of
    // the calendar, so it never lies over the resource chooser.
    const int waitingWidth = std::min(area - 40, m_waiting->sizeHint().width());
    const int waitingHeight = m_waiting->heightForWidth(waitingWidth) > 0 ? m_waiting->heightForWidth(waitingWidth)
                                                                          : m_waiting->sizeHint().height();
    m_waiting->setGeometry((area - waitingWidth) / 2, (h - waitingHeight) / 2, waitingWidth, waitingHeight);
}

void ScheduleScreen::setWaitingText(const QString& text) {
    m_waiting->setText(text);
    layoutScreen();
}

}  // namespace kelvo
