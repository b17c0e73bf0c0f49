/*
 * Shows the recurring blocks of one resource, in a weekly or a rotating form, and lets the user
 * change them. The state lives in m_editor: a handler passes the user's choice to it, the show
 * functions redraw the controls from it, and any message in the returned outcome is shown last.
 * Because the screen also writes to controls that report changes, m_showing is set during such
 * writes and the change handlers then do nothing. The scroll bar and first-day box belong to the
 * rotating form and the highlight to the weekly one, so shared code has to check before using
 * them.
 */
#include "RecurringEditorScreen.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "DatePickerKeys.h"
#include "DayLabel.h"
#include "EditRuleValidator.h"
#include "RecurringEditorNames.h"
#include "ScreenKeys.h"
#include "Theme.h"

namespace kelvo {

namespace {

using namespace RecurringEditing;

const QString kWeeklyDirections = QStringLiteral(
    "Directions: This page will let you block off daily times for each resource to accomodate a regularly "
    "scheduled use. For example, if there was a class in one of your labs every Tuesday and Thursday between 8 "
    "and 10, you would set that up here and it would appear on the schedule.");
const QString kRotatingDirections = QStringLiteral(
    "Directions: This page will let you block off recurring times for each resource to accomodate a regularly "
    "scheduled use based on a rotating schedule. For example, if there was a class in one of your labs every 4th "
    "school day between 8 and 10, you would set that up here and it would appear on the schedule.");

// The number of days runs from 7 at the top of the scroll bar to 2 at its
// foot, and its upper arrow raises it. A Qt scroll bar has its minimum at the
// top and its upper arrow lowers the value, so the bar holds minus the number.
int daysOf(const QScrollBar* bar) {
    // One step on the upper arrow takes the bar from -4 to -5, which reads here as five days.
    return -bar->value();
}

void showDaysOn(QScrollBar* bar, int days) {
    bar->setValue(-days);
}

// Starts from the widget's own palette, so its other colours stay. The text is set to black
// together with the background, which keeps it readable on white or yellow under any theme.
void setBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression.
template <typename W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

RecurringEditorScreen::RecurringEditorScreen(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                                             EditorKind kind, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_editor(ctx.dir, bareName, record, kind) {
    setWindowTitle(QStringLiteral("Setup Recurring Times"));
    // The controls have to exist before the show functions below fill them. Building needs no more
    // from the editor than its kind, so it can come before open().
    buildScreen();

    const QString error = m_editor.open();
    // A failure does not cut construction short: the controls are filled from the editor as it
    // stands, the message follows, and m_opened stays false.
    m_opened = error.isEmpty();
    // Held until the constructor ends, so filling the scroll bar and the date box is not taken for
    // a change by the user.
    QScopedValueRollback<bool> guard(m_showing, true);
    m_resource->setText(resourceHeading(m_editor.resourceName()));
    showRotation();
    showDays();
    showList();
    if (!m_opened)
        m_ctx.prompter.message(error);
}

RecurringEditorScreen::~RecurringEditorScreen() {
    // The controls outlive the editor they report to: a picker that still
    // holds a date being typed reports it when it loses the keyboard, which
    // happens only once this screen's own members are gone.
    if (m_firstDay)
        m_firstDay->disconnect(this);
    if (m_dayScroll)
        m_dayScroll->disconnect(this);
}

void RecurringEditorScreen::buildScreen() {
    const bool weekly = m_editor.kind() == EditorKind::Weekly;

    m_directions =
        named(new QLabel(weekly ? kWeeklyDirections : kRotatingDirections, this), RecurringEditorNames::kDirections);
    m_directions->setWordWrap(true);

    auto* resourceFrame = named(new QFrame(this), RecurringEditorNames::kResourceFrame);
    resourceFrame->setFrameShape(QFrame::Box);
    m_resource = named(new QLabel(resourceFrame), RecurringEditorNames::kResource);
    QFont bold = m_resource->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_resource->setFont(bold);
    (new QHBoxLayout(resourceFrame))->addWidget(m_resource);

    // Fills m_days and, on the rotating form, creates m_dayScroll and m_firstDay. The tab order
    // and the Esc handler further down use them, so this has to come first.
    m_dayFrame = buildDayFrame();

    m_text = named(new QLineEdit(kDefaultEntryText, this), RecurringEditorNames::kEntryText);
    // The entry text box refuses "." and "," whether typed or pasted, and takes
    // no more than 20 characters.
    m_text->setValidator(new EditRuleValidator(m_text, acceptedEntryEdit));
    // Room for the longest entry and two characters more, measured in W because it is a wide
    // letter.
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(QString(kEntryTextMax + 2, u'W')));
    auto* textCaption = named(new QLabel(QStringLiteral("Text to display on schedule:"), this),
                              RecurringEditorNames::kEntryTextCaption);
    textCaption->setBuddy(m_text);

    m_list = named(new QListWidget(this), RecurringEditorNames::kBlockList);
    QFont fixed(QStringLiteral("Courier New"), 12, QFont::Bold);
    // Where Courier New is not installed, the hint makes Qt choose another typewriter face, so the
    // characters keep one width and the measurement below still holds.
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    m_list->setFont(fixed);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for a whole line beside its check box and a scroll bar.
    const QStyle* s = m_list->style();
    const int listWidth = QFontMetrics(fixed).horizontalAdvance(QString(kLineWidth, u'W')) +
                          s->pixelMetric(QStyle::PM_IndicatorWidth) + s->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * m_list->frameWidth() + 24;
    m_list->setFixedWidth(listWidth);

    m_heading = named(new QLabel(this), RecurringEditorNames::kDayHeading);
    // The heading, the list and the command row share one width, so centring each of them lines up
    // their edges.
    m_heading->setFixedWidth(listWidth);
    m_heading->setFont(bold);
    m_heading->setBuddy(m_list);

    m_apply = makeButton(this, RecurringEditorNames::kApply, QStringLiteral("Apply"));
    m_clear = makeButton(this, RecurringEditorNames::kClear, QStringLiteral("Clear"));
    m_close = makeButton(this, RecurringEditorNames::kClose, QStringLiteral("Close"));

    // The upper half: directions, resource, days and the entry text, with the
    // heading of the list at its foot; the list starts halfway down.
    auto* top = new QWidget(this);
    auto* upper = new QVBoxLayout(top);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->addWidget(m_directions);
    upper->addSpacing(8);
    upper->addLayout(centredRow({resourceFrame}));
    // Taken from the size hint, since the frame has no laid-out size yet.
    upper->addSpacing(resourceFrame->sizeHint().height() / 5);
    upper->addLayout(centredRow({m_dayFrame}));
    upper->addSpacing(m_dayFrame->sizeHint().height() / 5);
    upper->addLayout(centredRow({textCaption, m_text}));
    upper->addStretch(1);
    upper->addLayout(centredRow({m_heading}));

    auto* commands = new QHBoxLayout;
    commands->addWidget(m_apply);
    commands->addStretch(1);
    commands->addWidget(m_clear);
    auto* commandsBox = new QWidget(this);
    commandsBox->setFixedWidth(listWidth);
    commandsBox->setLayout(commands);
    commands->setContentsMargins(0, 0, 0, 0);

    auto* bottom = new QWidget(this);
    auto* lower = new QVBoxLayout(bottom);
    lower->setContentsMargins(0, 0, 0, 0);
    // Stretches of 5, 1 and 1 give the list about five sevenths of the height the command row
    // leaves over; the rest is blank space above and below the buttons.
    lower->addLayout(centredRow({m_list}), 5);
    lower->addStretch(1);
    lower->addLayout(centredRow({commandsBox}));
    lower->addStretch(1);

    auto* content = new QVBoxLayout;
    // Equal stretch on both halves is what starts the list halfway down the content.
    content->addWidget(top, 1);
    content->addWidget(bottom, 1);
    theme::frame(this, theme::heading(windowTitle(), this), content, {m_close});

    // Tab order follows the screen from the top.
    QList<QWidget*> chain = m_days;
    if (!weekly)
        chain << m_dayScroll << m_firstDay;
    chain << m_text << m_list << m_apply << m_clear << m_close;
    // setTabOrder() links one pair at a time, so each control is tied to the one before it in the
    // chain.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(m_apply, &QPushButton::clicked, this, &RecurringEditorScreen::apply);
    connect(m_clear, &QPushButton::clicked, this, &RecurringEditorScreen::clear);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Esc leaves the rotating editor as Close does; the weekly one ignores it.
    // A click on Close takes the keyboard from the first day's box, which then
    // keeps a complete date typed there; Esc leaves without that, so the box
    // is told to take its text first.
    std::function<void()> onEscape;
    if (!weekly)
        onEscape = [this] {
            // Has to come before close(): firstDayChanged() ignores a date that arrives when the
            // screen is no longer visible.
            m_firstDay->interpretText();
            close();
        };
    ScreenKeys::install(this, std::move(onEscape));
}

// Makes the day controls for both forms and collects them in m_days, where the position is the day
// index the editor works with. The weekly form returns early, after adding its highlight; the
// rotating form goes on to the day count and the first day.
QGroupBox* RecurringEditorScreen::buildDayFrame() {
    const EditorKind kind = m_editor.kind();
    auto* frame = named(
        new QGroupBox(
            kind == EditorKind::Weekly ? QStringLiteral("Day of Week:") : QStringLiteral("Rotating Schedule:"), this),
        RecurringEditorNames::kDayFrame);
    auto* days = new QHBoxLayout;
    days->setSpacing(12);
    // A control is made for each day table, even when the rotation is shorter. showDays() hides
    // the ones not in use, so a new day count needs no rebuilding.
    for (int k = 0; k < RecurringRecord::kDayTables; ++k) {
        const QString name = QString::fromLatin1(RecurringEditorNames::kDay).arg(k);
        QWidget* day = nullptr;
        if (kind == EditorKind::Weekly) {
            auto* button = named(new QPushButton(dayCaption(kind, k), frame), name);
            connect(button, &QPushButton::clicked, this, [this, k] { selectDay(k); });
            // Lets eventFilter() see when the layout moves or resizes a button, so the highlight
            // can follow.
            button->installEventFilter(this);
            day = button;
        } else {
            day = named(new DayLabel(dayCaption(kind, k), frame, [this, k] { selectDay(k); }), name);
            day->setMinimumWidth(day->sizeHint().width() + 16);
        }
        days->addWidget(day);
        m_days << day;
    }

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(days);
    if (kind == EditorKind::Weekly) {
        // Kept out of the layout, because placeHighlight() positions it by hand around the
        // selected button. It overlaps the buttons' surroundings, so it lets mouse clicks through.
        m_highlight = named(new QFrame(frame), RecurringEditorNames::kDayHighlight);
        m_highlight->setFrameShape(QFrame::Box);
        m_highlight->setLineWidth(2);
        m_highlight->setAttribute(Qt::WA_TransparentForMouseEvents);
        return frame;
    }

    m_dayCount = named(new QLabel(frame), RecurringEditorNames::kDayCount);
    m_dayCount->setFrameShape(QFrame::Panel);
    m_dayCount->setFrameShadow(QFrame::Sunken);
    m_dayCount->setAlignment(Qt::AlignCenter);
    m_dayCount->setMinimumWidth(m_dayCount->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12);
    m_dayScroll = named(new QScrollBar(Qt::Vertical, frame), RecurringEditorNames::kDayCountScroll);
    m_dayScroll->setRange(-kMaxDays, -kMinDays);
    m_dayScroll->setSingleStep(1);
    m_dayScroll->setPageStep(1);
    // A scroll bar takes no keyboard focus by default; without this it could not be reached by
    // Tab.
    m_dayScroll->setFocusPolicy(Qt::StrongFocus);
    m_dayScroll->setFixedHeight(qMax(m_dayScroll->sizeHint().height(), 3 * m_dayCount->sizeHint().height()));
    auto* countCaption = named(new QLabel(QStringLiteral("Number of days in the rotation:"), frame),
                               RecurringEditorNames::kDayCountCaption);
    countCaption->setBuddy(m_dayScroll);

    m_firstDay = named(new QDateEdit(frame), RecurringEditorNames::kFirstDay);
    m_firstDay->setCalendarPopup(true);
    datePickerKeys(m_firstDay);
    m_firstDay->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    m_firstDay->setMinimumDate(QDate(1899, 12, 30));
    // A date being typed is saved once it is complete (Enter or leaving the
    // box), not at every digit; the arrows and the calendar save at once.
    m_firstDay->setKeyboardTracking(false);
    auto* firstCaption =
        named(new QLabel(QStringLiteral("First day in the rotation:"), frame), RecurringEditorNames::kFirstDayCaption);
    firstCaption->setBuddy(m_firstDay);

    auto* rotation = new QHBoxLayout;
    rotation->addStretch(1);
    rotation->addWidget(countCaption);
    rotation->addWidget(m_dayCount);
    rotation->addWidget(m_dayScroll);
    rotation->addSpacing(32);
    rotation->addWidget(firstCaption);
    rotation->addWidget(m_firstDay);
    rotation->addStretch(1);
    layout->addLayout(rotation);

    // Connected after the range is set. A new bar stands at 0, outside the range, and setRange()
    // moves it to -kMinDays, which would otherwise be reported as a change.
    connect(m_dayScroll, &QScrollBar::valueChanged, this, [this] { dayCountChanged(daysOf(m_dayScroll)); });
    connect(m_firstDay, &QDateEdit::dateChanged, this, &RecurringEditorScreen::firstDayChanged);
    return frame;
}

// --- showing the editor's state ---

void RecurringEditorScreen::showDays() {
    const int selected = m_editor.selectedDay();
    m_heading->setText(m_editor.heading());
    // The heading has just been given new text, so the list is named after it again.
    nameByLabel(m_heading, m_list);
    if (m_editor.kind() == EditorKind::Weekly) {
        placeHighlight();
        return;
    }
    for (int k = 0; k < m_days.size(); ++k) {
        // The cast is valid only beyond the weekly return above: the weekly form keeps push
        // buttons in m_days, not labels.
        auto* label = static_cast<QLabel*>(m_days[k]);
        const bool on = k == selected;
        setBackground(label, on ? QColor(Qt::yellow) : QColor(Qt::white));
        label->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
        label->setLineWidth(1);
        // With four visible days, labels 0 to 3 are shown and those from 4 on are hidden.
        label->setVisible(k < m_editor.visibleDays());
    }
}

void RecurringEditorScreen::placeHighlight() {
    // The rotating form has no highlight; it marks the selected day by colour and frame in
    // showDays().
    if (!m_highlight)
        return;
    // value() gives null for an index outside the list, which the next test catches.
    const QWidget* day = m_days.value(m_editor.selectedDay());
    if (!day)
        return;
    // The button and the highlight have the same parent, so their coordinates agree. A button of
    // 80 by 25 at (20, 30) gets a box of 90 by 35 at (15, 25).
    m_highlight->setGeometry(day->geometry().adjusted(-5, -5, 5, 5));
    m_highlight->lower();
}

void RecurringEditorScreen::showList() {
    // Building the list again keeps the user's place in a long day.
    const int scroll = m_list->verticalScrollBar()->value();
    const int current = m_list->currentRow();
    // The ticks go with the old items: each line comes back unticked, so a caller that needs the
    // ticked rows has to collect them first.
    m_list->clear();
    for (const QString& line : m_editor.lines()) {
        auto* item = new QListWidgetItem(line, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the check box appear; the checkable flag alone does not
        // draw one.
        item->setCheckState(Qt::Unchecked);
    }
    // The new list may be shorter, in which case a row beyond its end is not selected again.
    if (current >= 0 && current < m_list->count())
        m_list->setCurrentRow(current);
    // Comes last, since setCurrentRow() can scroll the list by itself.
    m_list->verticalScrollBar()->setValue(scroll);
}

void RecurringEditorScreen::showRotation() {
    if (!m_dayScroll)
        return;
    // The rollback restores the earlier value and not plain false, so when the constructor calls
    // this, its own guard stays in force afterwards.
    QScopedValueRollback<bool> guard(m_showing, true);
    showDaysOn(m_dayScroll, m_editor.dayCount());
    m_dayCount->setText(QString::number(m_editor.dayCount()));
    // A date box cannot show an invalid date, so without a valid first day it keeps the date it
    // has.
    if (m_editor.firstDay().isValid())
        m_firstDay->setDate(m_editor.firstDay());
}

// Rows come back in ascending order. showList() adds one item for each editor line, so a row
// number is also the position in the editor's lines().
QList<int> RecurringEditorScreen::tickedRows() const {
    QList<int> rows;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            rows << i;
    return rows;
}

// Moves the highlight along when the layout shifts or resizes the selected button. The event is
// not consumed but passed on to the base class.
bool RecurringEditorScreen::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        watched == m_days.value(m_editor.selectedDay()))
        placeHighlight();
    return ScreenBase::eventFilter(watched, event);
}

// --- the user's choices ---

void RecurringEditorScreen::selectDay(int dayType) {
    // The editor has to change first, because both redraws read the selected day from it.
    // Rebuilding the list drops ticks made on the day just left.
    m_editor.selectDay(dayType);
    showDays();
    showList();
}

void RecurringEditorScreen::apply() {
    change(true);
}

void RecurringEditorScreen::clear() {
    change(false);
}

// Works in two phases for both commands. The asking call returns either a message, which ends the
// matter, or a question; the editor is told to make the change only after a yes. Rows and text are
// read once at the start, so what the user confirms is exactly what is carried out.
void RecurringEditorScreen::change(bool applying) {
    const QList<int> rows = tickedRows();
    const QString text = m_text->text();
    const EditOutcome asked = applying ? m_editor.askApply(rows, text) : m_editor.askClear(rows);
    if (!asked.message.isEmpty()) {
        m_ctx.prompter.message(asked.message);
        return;
    }
    if (!m_ctx.prompter.yesNo(asked.question))
        return;
    const EditOutcome done = applying ? m_editor.apply(rows, text) : m_editor.clear(rows);
    // Redrawn before the report, so the screen behind any message already shows the result.
    showList();
    showRotation();
    report(done);
}

void RecurringEditorScreen::dayCountChanged(int days) {
    // Values written by the screen itself, or arriving while it is not visible, are not the user's
    // choices and must not reach the editor.
    if (m_showing || !isVisible())
        return;
    const EditOutcome outcome = m_editor.changeDayCount(days);
    // Shows the editor's count and not the one asked for, so the bar goes back if the editor has
    // kept its old number.
    showRotation();
    showDays();
    // The list is rebuilt only when there is a message; an ordinary change of the count leaves the
    // user's ticks alone.
    if (!outcome.message.isEmpty())
        showList();
    report(outcome);
}

void RecurringEditorScreen::firstDayChanged(const QDate& date) {
    if (m_showing || !isVisible())
        return;
    const EditOutcome outcome = m_editor.changeFirstDay(date);
    // Without a message the box already shows the new date and nothing is redrawn. With one, the
    // rotation, the days and the list are all set again from the editor.
    if (!outcome.message.isEmpty()) {
        showRotation();
        showDays();
        showList();
    }
    report(outcome);
}

// An empty message means there is nothing to tell. Callers redraw first, because the message box
// waits for the user.
void RecurringEditorScreen::report(const EditOutcome& outcome) {
    if (!outcome.message.isEmpty())
        m_ctx.prompter.message(outcome.message);
}

}  // namespace kelvo
