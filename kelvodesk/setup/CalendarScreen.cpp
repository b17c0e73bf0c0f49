/*
 * Lets the user set the first and last day of the school year and keep a list of inactive dates.
 * Opening fills the controls from the calendar file; the buttons then change only what the screen
 * shows, and the file and the shared state change on "Save" alone. A watch on the two year pickers
 * warns when the first day is not before the last, and a pair of flags keeps that warning from
 * repeating itself or appearing while the screen closes. The list widget itself holds the inactive
 * dates, so each operation reads them back from its rows as text.
 */
#include "CalendarScreen.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "DatePickerKeys.h"
#include "FocusLeaving.h"
#include "Theme.h"
#include "school/Calendar.h"

namespace kelvo {

namespace {

const QString kOrderMessage = QStringLiteral("Start Date must be before End Date!");

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    datePickerKeys(d);
    d->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    d->setMinimumDate(QDate(1900, 1, 1));
    return d;
}

}  // namespace

// Builds the controls and layouts, then the connections, and loads last, so that the dates put in
// by load() already pass through the handlers.
CalendarScreen::CalendarScreen(AppContext& ctx, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_first(datePicker(this, "FirstDay")), m_last(datePicker(this, "LastDay")),
      m_add(datePicker(this, "AddDay")), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("SetupCalendarForm"));
    setWindowTitle(QStringLiteral("Setup Calendar"));

    m_list->setObjectName(QStringLiteral("List1"));
    // Sorted by plain text comparison, as the file keeps them: 10/2 before 9/5.
    m_list->setSortingEnabled(true);

    auto* firstLabel = new QLabel(QStringLiteral("First Day of Schedule Calendar:"), this);
    auto* lastLabel = new QLabel(QStringLiteral("Last Day of Schedule Calendar:"), this);
    nameByLabel(firstLabel, m_first);
    nameByLabel(lastLabel, m_last);
    auto* year = new QGridLayout;
    year->addWidget(firstLabel, 0, 0);
    year->addWidget(m_first, 0, 1);
    year->addWidget(lastLabel, 1, 0);
    year->addWidget(m_last, 1, 1);

    auto* frame = new QGroupBox(QStringLiteral("Inactive Schedule Dates:"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_list->setAccessibleName(nameFromCaption(frame->title()));
    m_add->setAccessibleName(QStringLiteral("Inactive date to add"));
    auto* add = makeButton(frame, "cmdAdd", QStringLiteral("ADD"));
    auto* remove = makeButton(frame, "cmdRemove", QStringLiteral("Remove Selected"));
    auto* weekends = makeButton(frame, "cmdWeekends", QStringLiteral("Make all Weekends Inactive"));
    auto* clear = makeButton(frame, "cmdClear", QStringLiteral("Clear All"));
    auto* tools = new QVBoxLayout;
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_add, 1);
    addRow->addWidget(add);
    tools->addLayout(addRow);
    tools->addWidget(remove);
    tools->addWidget(weekends);
    tools->addWidget(clear);
    tools->addStretch(1);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(m_list, 1);
    frameLayout->addLayout(tools);

    auto* save = makeButton(this, "cmdSave", QStringLiteral("Save"));
    auto* cancel = makeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    auto* yearFrame = theme::group(QStringLiteral("School Year"), this);
    yearFrame->setObjectName(QStringLiteral("fraYear"));
    // The empty third column takes the spare width, so the labels and pickers stay together on the
    // left.
    year->setColumnStretch(2, 1);
    yearFrame->setLayout(year);

    auto* centre = new QVBoxLayout;
    centre->addWidget(yearFrame);
    centre->addWidget(frame, 1);
    theme::frame(this, theme::heading(QStringLiteral("School Calendar"), this), centre, {save, cancel});

    connect(add, &QPushButton::clicked, this, &CalendarScreen::addDate);
    connect(remove, &QPushButton::clicked, this, &CalendarScreen::removeSelected);
    connect(weekends, &QPushButton::clicked, this, &CalendarScreen::makeWeekendsInactive);
    connect(clear, &QPushButton::clicked, this, &CalendarScreen::clearAll);
    connect(save, &QPushButton::clicked, this, &CalendarScreen::save);
    connect(cancel, &QPushButton::clicked, this, &CalendarScreen::leave);
    // Lowering the maximum also pulls back a later date in the picker: with 6/20 shown in it,
    // moving the last day to 6/10 turns it into 6/10.
    connect(m_last, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_add->setMaximumDate(d); });
    // The picker for a date to add is not watched, because it plays no part in the order of the
    // two year dates.
    auto* leaving = new FocusLeaving(this, [this](QWidget* left) { return focusLeft(left); });
    leaving->watch(m_first);
    leaving->watch(m_last);

    load();
}

// A calendar without valid dates opens as today up to 365 days later. After a read error the
// screen still opens, filled with whatever the read left in the data.
void CalendarScreen::load() {
    Calendar::CalendarData cal;
    if (QString err = Calendar::read(m_ctx.dir, cal); !err.isEmpty())
        m_ctx.prompter.message(err);
    const QDate today = m_ctx.clock.today();
    m_first->setDate(cal.first.isValid() ? cal.first : today);
    m_last->setDate(cal.last.isValid() ? cal.last : today.addDays(365));
    // Set here as well as by the signal, since dateChanged is not emitted when the stored last day
    // equals the date the picker already had.
    m_add->setMaximumDate(m_last->date());
    m_add->setDate(m_first->date());
    setListed(cal.inactiveTexts);
}

QStringList CalendarScreen::listed() const {
    QStringList dates;
    for (int i = 0; i < m_list->count(); ++i)
        dates << m_list->item(i)->text();
    return dates;
}

// Replaces the whole list. Without the clear, the rows already shown would be added a second time.
void CalendarScreen::setListed(const QStringList& dates) {
    m_list->clear();
    m_list->addItems(dates);
}

// Strictly before: the same day in both pickers counts as out of order.
bool CalendarScreen::datesInOrder() const {
    return m_first->date() < m_last->date();
}

// Leaving the first day only warns. When a whole year is moved forward, the new first day lies
// after the old last day until that one is changed too, so the focus must be able to go on.
bool CalendarScreen::focusLeft(QWidget* left) {
    if (m_warning || m_leaving || datesInOrder())
        return false;
    // The message can itself move the focus and bring control back here; the flag stops a second
    // warning on top of the first.
    m_warning = true;
    m_ctx.prompter.message(kOrderMessage);
    m_warning = false;
    // Only the last day holds the focus until the order is right.
    if (left == m_last)
        FocusLeaving::takeBack(m_last);
    return false;
}

// Duplicates are found by comparing texts, so the date is put into its list form before the
// search.
void CalendarScreen::addDate() {
    const QString text = Calendar::dateText(m_add->date());
    if (listed().contains(text)) {
        m_ctx.prompter.message(QStringLiteral("This date is already on the list."));
        return;
    }
    m_list->addItem(text);
}

void CalendarScreen::removeSelected() {
    QListWidgetItem* item = m_list->currentItem();
    // A list can have a current row that is not selected, so both are checked before anything is
    // removed.
    if (!item || !item->isSelected()) {
        m_ctx.prompter.message(QStringLiteral("First select a date from the list that you want to remove..."));
        return;
    }
    // Deleting the item also takes its row out of the list widget.
    delete item;
}

void CalendarScreen::makeWeekendsInactive() {
    if (!m_ctx.prompter.yesNo(QStringLiteral("Add all weekends to the inactive dates list?")))
        return;
    // Works from the rows and year dates now on the screen, saved or not.
    setListed(Calendar::withWeekendsInactive(listed(), m_first->date(), m_last->date()));
}

void CalendarScreen::clearAll() {
    if (m_ctx.prompter.yesNo(QStringLiteral("Clear all dates from inactive dates list?")))
        m_list->clear();
}

// The shared state takes the new dates only after the file is written. If writing fails, the
// screen stays open with the entries as they were.
void CalendarScreen::save() {
    if (QString err = Calendar::write(m_ctx.dir, m_first->date(), m_last->date(), listed()); !err.isEmpty()) {
        m_ctx.prompter.message(err);
        return;
    }
    m_ctx.state.FirstDayofSchool = m_first->date();
    m_ctx.state.LastDayOfSchool = m_last->date();
    m_ctx.prompter.message(QStringLiteral("Calendar Changes Saved"));
    leave();
}

void CalendarScreen::leave() {
    // Must be set before close(), which can take the focus from a picker and so set off the order
    // check.
    m_leaving = true;
    close();
}

void CalendarScreen::closeEvent(QCloseEvent* event) {
    // No date-order warning while the screen goes away.
    m_leaving = true;
    ScreenBase::closeEvent(event);
}

}  // namespace kelvo
