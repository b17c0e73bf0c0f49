/*
 * Lists the user's coming reservations, opens the day of one, and writes them all to a calendar
 * file. The constructor fills the list either from the remembered index, with a checked scan
 * following on a worker thread, or from a full scan under a wait cursor. takeChecked() collects
 * the worker's result, called by a polling timer or by the export, whichever comes first. Rows and
 * m_reservations share one order, and a row number is used as an index into the reservations, so
 * whatever replaces m_reservations must call fill() straight after.
 */
#include "MyReservationsDialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "MyReservationsDialogNames.h"
#include "SaveFileChooser.h"
#include "SaveFlow.h"
#include "ScreenFill.h"
#include "Theme.h"
#include "core/TextFile.h"
#include "days/PendingScan.h"
#include "reports/ReservationCalendar.h"

namespace kelvo {

namespace Names = MyReservationsNames;

const QString MyReservationsDialog::kTimeUnknown = QStringLiteral("Time unknown (timetable not set up)");
// The placeholder takes the path of the saved file, written with the platform's own separators.
const QString MyReservationsDialog::kNoCalendarProgram =
    QStringLiteral("The calendar file was saved as %1, but no program on this computer opens calendar files.");

namespace {

const QString kListCaption = QStringLiteral("Your reservations from today to the end of the school year:");
const QString kNone = QStringLiteral("You have no reservations from today to the end of the school year.");
const QString kExportTitle = QStringLiteral("Export to Calendar");
const QString kFilter = QStringLiteral("iCalendar files (*.ics)");

// The block as the schedule screen names it, which is the time where the
// timetable gives one ("9:00 - 9:30").
QString timeText(const Reservation& r) {
    return r.label.isEmpty() ? MyReservationsDialog::kTimeUnknown : r.label;
}

}  // namespace

MyReservationsDialog::MyReservationsDialog(AppContext& ctx, const QStringList& resources, const QList<QDate>& inactive,
                                           DayOpener opener, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_opener(std::move(opener)) {
    setObjectName(Names::kDialog);
    setWindowTitle(QStringLiteral("My Reservations"));
    setModal(true);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_caption->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(Names::kList);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Resource"), QStringLiteral("Activity")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    // The list would otherwise handle key presses itself; eventFilter() has to see Enter first.
    m_list->installEventFilter(this);

    m_openDay = makeButton(this, Names::kOpenDay, QStringLiteral("Open Day"));
    m_export = makeButton(this, Names::kExport, QStringLiteral("Export to Calendar..."));
    m_close = makeButton(this, Names::kClose, QStringLiteral("Close"));
    for (QPushButton* b : {m_openDay, m_export, m_close})
        b->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_list, 1);
    layout->addLayout(theme::buttonRow({m_openDay, m_export, m_close}));
    setMinimumSize(640, 420);
    chainTabOrder({m_list, m_openDay, m_export, m_close});

    // The item and column the signal carries are dropped: openCurrent() works from the current
    // row, which the double click has just set.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { openCurrent(); });
    connect(m_openDay, &QPushButton::clicked, this, &MyReservationsDialog::openCurrent);
    connect(m_export, &QPushButton::clicked, this, &MyReservationsDialog::exportCalendar);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // On a file server the checked scan asks every day file in range whether
    // it changed, which takes seconds: what the index remembers shows at
    // once, and the check follows without holding the dialog.
    if (pendingRemembered(m_ctx.dir, m_ctx.state.CurrentUser)) {
        // Only the reservations are taken from this quick pass. Errors are left to the check
        // started below, which reports them when its result is collected.
        m_reservations = scanReservations(m_ctx.dir, resources, m_ctx.state.CurrentUser, m_ctx.clock.today(),
                                          m_ctx.state.LastDayOfSchool, inactive, DayIndex::Trust::Remembered)
                             .reservations;
        fill();
        startCheck(resources, inactive);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ReservationScanResult scan = scanReservations(m_ctx.dir, resources, m_ctx.state.CurrentUser,
                                                        m_ctx.clock.today(), m_ctx.state.LastDayOfSchool, inactive);
    // The cursor is restored before any error message, so the user does not answer a prompt under
    // a wait cursor.
    QGuiApplication::restoreOverrideCursor();
    m_reservations = scan.reservations;
    fill();
    if (!scan.errors.isEmpty())
        m_ctx.prompter.message(scan.errors.join(u'\n'));
}

void MyReservationsDialog::startCheck(const QStringList& resources, const QList<QDate>& inactive) {
    // Everything the scan needs is captured by value, as it runs on another thread while the
    // dialog and the program state stay in use. The lambda must not reach for m_ctx or a widget.
    m_checked = runBeside(m_checkThread, [dir = m_ctx.dir, resources, user = m_ctx.state.CurrentUser,
                                          from = m_ctx.clock.today(), through = m_ctx.state.LastDayOfSchool, inactive] {
        return scanReservations(dir, resources, user, from, through, inactive);
    });
    m_checkDone = new QTimer(this);
    m_checkDone->setInterval(20);
    // Polling from a timer brings the result back on the dialog's own thread, where widgets may be
    // changed. valid() is tested first because wait_for() on a future without a result to wait for
    // is undefined.
    connect(m_checkDone, &QTimer::timeout, this, [this] {
        if (m_checked.valid() && m_checked.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            takeChecked();
    });
    m_checkDone->start();
}

void MyReservationsDialog::takeChecked() {
    // get() below empties the future, so a second call returns here. A valid future also means
    // startCheck() has run and m_checkDone exists.
    if (!m_checked.valid())
        return;
    m_checkDone->stop();
    // Looked at before get(), which blocks. The timer calls only when the result is ready; an
    // export may come earlier and has to wait, and only then is the cursor changed.
    const bool waiting = m_checked.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ReservationScanResult checked = m_checked.get();
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
    // An unchanged result leaves the list alone, so the selection does not jump.
    if (checked.reservations != m_reservations) {
        // The row the user is on stays current where it is still listed.
        const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
        // The reservation is copied out under its old row number before the list is replaced. If
        // the user is on row 2 and the check drops row 0, the same reservation is found again at
        // index 1. If it is gone itself, the first row set by fill() stays current.
        const std::optional<Reservation> current =
            row >= 0 && row < m_reservations.size() ? std::optional(m_reservations[row]) : std::nullopt;
        m_reservations = checked.reservations;
        fill();
        if (const qsizetype at = current ? m_reservations.indexOf(*current) : -1; at >= 0)
            m_list->setCurrentItem(m_list->topLevelItem(static_cast<int>(at)));
    }
    if (!checked.errors.isEmpty())
        m_ctx.prompter.message(checked.errors.join(u'\n'));
}

// Rebuilds the rows from m_reservations and makes the first one current; a caller that wants
// another row selects it afterwards.
void MyReservationsDialog::fill() {
    m_list->clear();
    for (const Reservation& r : m_reservations)
        new QTreeWidgetItem(m_list, {longDate(r.date), timeText(r), r.resource, r.activity});
    const bool any = !m_reservations.isEmpty();
    m_caption->setText(any ? kListCaption : kNone);
    // The caption's text has just changed, so the list is named from it again.
    nameByLabel(m_caption, m_list);
    // With no rows there is nothing to open or export.
    m_openDay->setEnabled(any);
    m_export->setEnabled(any);
    if (any)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void MyReservationsDialog::openCurrent() {
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    // With no current item the index is -1, so an empty list ends here.
    if (row < 0 || row >= m_reservations.size())
        return;
    const Reservation& r = m_reservations[row];
    if (m_opener(r.resource, r.date))
        accept();
}

void MyReservationsDialog::exportCalendar() {
    // The file holds what the day files say, not what was remembered.
    takeChecked();
    // The check may just have emptied the list, although the button was enabled when it was
    // clicked.
    if (m_reservations.isEmpty())
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path =
        SaveFileChooser::ask(this, kExportTitle, QDir(folder).filePath(ReservationCalendar::kDefaultFileName), kFilter,
                             QStringLiteral("ics"));
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    const QByteArray bytes = ReservationCalendar::compose(groupIntoEvents(m_reservations),
                                                          QTimeZone(QTimeZone::systemTimeZoneId()), m_ctx.clock.now());
    // A failed write ends the export here, so the desktop is not asked to open a file that was not
    // fully written.
    if (const QString error = writeBytes(path, bytes); !error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    // The file stays saved when no program opens it; the message tells the user where it is.
    if (m_ctx.shell.open(path, WindowState::Normal) == ShellOpener::kNotFound)
        m_ctx.prompter.message(kNoCalendarProgram.arg(QDir::toNativeSeparators(path)));
}

bool MyReservationsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter opens the day of the row, as a double click does; the key is used
    // up here so the dialog does not press a button with it as well.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries the keypad modifier, which is masked out so that
        // both Enter keys work. With Ctrl, Shift or Alt held, the key passes on to the normal
        // handling.
        if ((press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) &&
            (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            openCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MyReservationsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    // Focus starts in the list, so the arrow keys and Enter work on the reservations at once.
    m_list->setFocus(Qt::OtherFocusReason);
}

}  // namespace kelvo
