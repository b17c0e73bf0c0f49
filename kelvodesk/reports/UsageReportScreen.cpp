/*
 * Collects dates, resources, information items and a format, and createReport() turns them into a
 * file that the shell opens. The checks come first, then the statistics are gathered into one
 * UsageStats::Run, which goes on to either the spreadsheet or the document branch. Two things tie
 * the methods together: m_include runs parallel to UsageReport::allItems(), and m_refused carries
 * a refused date range from focusLeft() to the next press of the create button. The screen stays
 * open after a report, so another can be made.
 */
#include "UsageReportScreen.h"
#include "UsageReportScreenNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "DatePickerKeys.h"
#include "FocusLeaving.h"
#include "ScreenKeys.h"
#include "Theme.h"
#include "reports/UsageDocument.h"
#include "reports/UsageSpreadsheet.h"
#include "resources/ResourceList.h"

namespace kelvo {

namespace {

const QString kNoResource = QStringLiteral("You need to choose at least one lab for this report!");
const QString kOneItemOnly = QStringLiteral(
    "You can only select one information item at a time when creating a spreadsheet report. Uncheck some of the "
    "items under 'Info To Include' and try again...");
const QString kNoItem = QStringLiteral("You need to choose at least one information item for this report!");
const QString kNoSpreadsheetProgram = QStringLiteral("Unable to open default spreadsheet program.");
const QString kWordProcessorWouldNotOpen = QStringLiteral("Unable to open word processor.");

// The lower limit of both pickers.
const QDate kEarliest(2002, 1, 1);

// While it lives the program is busy; a message box ends the busy look first.
class BusyCursor {
public:
    // Qt stacks override cursors, so this call must be matched by exactly one restore.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { release(); }
    // May be called early and again by the destructor: m_on turns the second call into nothing, so
    // a cursor set elsewhere is not popped by mistake.
    void release() {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

}  // namespace

UsageReportScreen::UsageReportScreen(AppContext& ctx, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_list(new QListWidget(this)),
      m_memo(new QRadioButton(QStringLiteral("Memo Style"), this)),
      m_spreadsheet(new QRadioButton(QStringLiteral("Spreadsheet"), this)), m_start(new QDateEdit(this)),
      m_end(new QDateEdit(this)) {
    setObjectName(UsageReportNames::kScreen);
    setWindowTitle(QStringLiteral("Create Usage Reports"));

    // Report Dates:
    auto* dates = new QGroupBox(QStringLiteral("Report Dates:"), this);
    dates->setObjectName(UsageReportNames::kDateFrame);
    m_start->setObjectName(UsageReportNames::kStart);
    m_end->setObjectName(UsageReportNames::kEnd);
    const QDate last = m_ctx.state.LastDayOfSchool;
    // A date range in the wrong order is put back and keeps the focus.
    auto* leaving = new FocusLeaving(this, [this](QWidget* left) { return focusLeft(left); });
    for (QDateEdit* picker : {m_start, m_end}) {
        picker->setCalendarPopup(true);
        datePickerKeys(picker);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        picker->setMinimumDate(kEarliest);
        // Without a valid last day of school the pickers keep Qt's own upper limit.
        if (last.isValid())
            picker->setMaximumDate(last);
        leaving->watch(picker);
    }
    // The limits are already in place, so a date outside them is pulled to the nearest one: a
    // first day in September 2001 would show as 1 January 2002.
    m_start->setDate(m_ctx.state.FirstDayofSchool);
    m_end->setDate(last);
    auto* startLabel = new QLabel(QStringLiteral("Start:"), dates);
    startLabel->setObjectName(UsageReportNames::kStartCaption);
    startLabel->setBuddy(m_start);
    auto* endLabel = new QLabel(QStringLiteral("End:"), dates);
    endLabel->setObjectName(UsageReportNames::kEndCaption);
    endLabel->setBuddy(m_end);
    auto* datesRow = new QHBoxLayout(dates);
    datesRow->addWidget(startLabel);
    datesRow->addWidget(m_start);
    datesRow->addSpacing(20);
    datesRow->addWidget(endLabel);
    datesRow->addWidget(m_end);

    // Create reports for:
    auto* resources = new QGroupBox(QStringLiteral("Create reports for:"), this);
    resources->setObjectName(UsageReportNames::kResourceFrame);
    m_list->setObjectName(UsageReportNames::kResourceList);
    m_list->setParent(resources);
    m_list->setAccessibleName(nameFromCaption(resources->title()));
    QFont listFont(QStringLiteral("Times New Roman"), 12);
    listFont.setBold(true);
    m_list->setFont(listFont);
    // The highlight is for moving about the list; the report goes by the ticks.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    QPushButton* all = makeButton(resources, UsageReportNames::kAll, QStringLiteral("All"));
    QPushButton* none = makeButton(resources, UsageReportNames::kNone, QStringLiteral("None"));
    auto* resourcesLayout = new QVBoxLayout(resources);
    resourcesLayout->addWidget(m_list, 1);
    resourcesLayout->addLayout(centredRow({all, none}));

    // Report Format:
    auto* format = new QGroupBox(QStringLiteral("Report Format:"), this);
    format->setObjectName(UsageReportNames::kFormatFrame);
    m_memo->setObjectName(UsageReportNames::kDocument);
    m_spreadsheet->setObjectName(UsageReportNames::kSpreadsheet);
    // Radio buttons exclude each other through a shared parent, so both have to move into the
    // frame.
    m_memo->setParent(format);
    m_spreadsheet->setParent(format);
    m_memo->setChecked(true);
    auto* formatRow = new QHBoxLayout(format);
    formatRow->addWidget(m_memo);
    formatRow->addWidget(m_spreadsheet);
    formatRow->addStretch(1);

    // Info to Include:
    auto* include = new QGroupBox(QStringLiteral("Info to Include:"), this);
    include->setObjectName(UsageReportNames::kIncludeFrame);
    auto* includeLayout = new QVBoxLayout(include);
    for (UsageReport::Item item : UsageReport::allItems()) {
        auto* box = new QCheckBox(UsageReport::caption(item), include);
        // The size before the append serves as the index, so the first box is numbered 0 and the
        // next 1.
        box->setObjectName(QString::fromLatin1(UsageReportNames::kInclude).arg(m_include.size()));
        // Only as wide as its text: a click beside it must not tick it.
        includeLayout->addWidget(box, 0, Qt::AlignLeft);
        m_include << box;
    }

    QPushButton* create = makeButton(this, UsageReportNames::kCreate, QStringLiteral("Create Report"));
    QPushButton* exit = makeButton(this, UsageReportNames::kExit, QStringLiteral("Exit"));

    // The frames stand one under the other, sharing their left edge; the
    // resource list takes the height left over.
    auto* column = new QVBoxLayout;
    column->addWidget(dates, 0, Qt::AlignLeft);
    column->addWidget(resources, 1);
    column->addWidget(format, 0, Qt::AlignLeft);
    column->addWidget(include, 0, Qt::AlignLeft);
    // Size hints count what is already laid out, so this comes after both frames are filled. With
    // hints of 300 and 260 the list's frame gets at least 340.
    resources->setMinimumWidth(qMax(include->sizeHint().width(), dates->sizeHint().width()) + 40);
    theme::frame(this, theme::heading(windowTitle(), this), column, {create, exit});

    // Frame by frame down the column, then the buttons as they stand.
    chainTabOrder({m_start, m_end, m_list, all, none, m_memo, m_spreadsheet});
    // Just the two ends of the check boxes are linked in; those between keep the order they were
    // created in. first() and last() need allItems() to hold at least one item.
    QWidget::setTabOrder(m_spreadsheet, m_include.first());
    chainTabOrder({m_include.last(), create, exit});

    connect(all, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(create, &QPushButton::clicked, this, &UsageReportScreen::createReport);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Esc leaves as Exit does; finished() brings the sign-in screen back.
    ScreenKeys::install(this, [this] { close(); });

    fillResources();
}

// A missing list file passes in silence and other errors are shown, but the screen opens either
// way with the rows that entries yields.
void UsageReportScreen::fillResources() {
    QList<ResourceEntry> entries;
    bool missing = false;
    if (const QString error = ResourceList::read(m_ctx.dir, entries, &missing); !error.isEmpty() && !missing)
        m_ctx.prompter.message(error);
    for (const ResourceEntry& e : entries) {
        if (e.bareName.isEmpty())
            continue;
        auto* item = new QListWidgetItem(e.bareName, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Called when either picker loses the focus. Equal dates are a valid range of one day. If the
// start is later than the end, the picker just left goes back to its end of the school year, the
// other keeps its date, and m_refused is set. A later leaving with a good range clears the flag,
// so an old refusal does not swallow a press.
bool UsageReportScreen::focusLeft(QWidget* left) {
    if (m_start->date() <= m_end->date()) {
        m_refused = false;
        return false;
    }
    // The cast holds because m_start and m_end are the only widgets being watched.
    auto* picker = static_cast<QDateEdit*>(left);
    picker->setDate(picker == m_start ? m_ctx.state.FirstDayofSchool : m_ctx.state.LastDayOfSchool);
    m_refused = true;
    FocusLeaving::takeBack(picker);
    return false;
}

void UsageReportScreen::setAllTicks(bool ticked) {
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Pairs check boxes with items by index, so m_include must match allItems() in order and length.
// Ticks on boxes 0 and 2 give all[0] | all[2].
UsageReport::Items UsageReportScreen::tickedItems() const {
    UsageReport::Items items;
    const QList<UsageReport::Item> all = UsageReport::allItems();
    for (int i = 0; i < all.size(); ++i)
        if (m_include[i]->isChecked())
            items |= all[i];
    return items;
}

// Each resource carries its row number along with its name. With rows 0 and 2 ticked the numbers
// are 0 and 2, not 0 and 1.
QList<UsageReport::Resource> UsageReportScreen::tickedResources() const {
    QList<UsageReport::Resource> ticked;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            ticked.append({m_list->item(i)->text(), i});
    return ticked;
}

// The checks run from cheapest to dearest, and each one that fails leaves the screen as it was.
// Nothing is read for the statistics until the dates, resources and items have passed.
void UsageReportScreen::createReport() {
    if (m_refused) {
        // The press that left a picker in a wrong order only took the focus back.
        m_refused = false;
        return;
    }
    const QList<UsageReport::Resource> ticked = tickedResources();
    if (ticked.isEmpty()) {
        m_ctx.prompter.message(kNoResource);
        return;
    }
    const UsageReport::Items items = tickedItems();
    const bool spreadsheet = m_spreadsheet->isChecked();
    // Subtracting 1 and masking clears the lowest set bit, so anything left means two or more
    // items: 6 & 5 is 4 and is refused, 4 & 3 is 0 and passes. This counts on each item having a
    // bit of its own. An empty set falls through to the next check.
    if (spreadsheet && items != UsageReport::Items() && (int(items) & (int(items) - 1)) != 0) {
        m_ctx.prompter.message(kOneItemOnly);
        return;
    }
    if (items == UsageReport::Items()) {
        m_ctx.prompter.message(kNoItem);
        return;
    }

    // The same run goes to gather() and then to the output branch, so the figures and the file
    // cover one range of dates.
    UsageStats::Run run(m_ctx.dir, m_start->date(), m_end->date());
    BusyCursor busy;
    const UsageStats::Outcome outcome = UsageReport::gather(run, ticked, items);
    if (!outcome.ok()) {
        busy.release();
        m_ctx.prompter.message(outcome.message);
        // A resource without a time type cannot be counted anywhere: the program ends.
        if (outcome.kind == UsageStats::Outcome::Kind::TimeTypeNotSet)
            m_ctx.programEnd.end(ProgramEnd::kFailed);
        return;
    }
    // Released before the output is made, since both branches can put up message boxes and start
    // another program.
    busy.release();
    if (spreadsheet)
        writeSpreadsheet(run, ticked, items);
    else
        writeDocument(run, ticked, items);
}

void UsageReportScreen::writeSpreadsheet(const UsageStats::Run& run, const QList<UsageReport::Resource>& ticked,
                                         UsageReport::Items items) {
    // createReport() lets a single item through to here, so the loop finds that one and TotalHours
    // is just a starting value. Were several set, the last in allItems() order would win.
    UsageReport::Item item = UsageReport::Item::TotalHours;
    for (UsageReport::Item i : UsageReport::allItems())
        if (items.testFlag(i))
            item = i;
    const UsageSpreadsheet::Sheet sheet = UsageSpreadsheet::build(run, ticked, item);
    // A sheet with a message was refused by build(), so nothing is written or opened for it.
    if (!sheet.message.isEmpty()) {
        m_ctx.prompter.message(sheet.message);
        return;
    }
    if (const QString error = UsageSpreadsheet::write(m_ctx.dir, sheet.lines); !error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    openOutput(m_ctx.dir.reportSpreadsheet(), kNoSpreadsheetProgram);
}

void UsageReportScreen::writeDocument(const UsageStats::Run& run, const QList<UsageReport::Resource>& ticked,
                                      UsageReport::Items items) {
    // The heading takes its dates from the same pickers that run was built from. Unlike the
    // spreadsheet, the document accepts several items at once.
    const UsageDocument::Heading heading{m_ctx.state.settings.SchoolName, m_start->date(), m_end->date()};
    const ComposedDocument doc = UsageDocument::build(run, ticked, items, heading);
    if (const QString error = UsageDocument::write(m_ctx.dir, doc); !error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    openOutput(m_ctx.dir.reportDocument(), kWordProcessorWouldNotOpen);
}

// Last step of both output branches, reached after a successful write. If no program is found the
// caller's text is shown, and the file stays on disk.
void UsageReportScreen::openOutput(const QString& path, const QString& failure) {
    if (m_ctx.shell.open(path, WindowState::Maximised) == ShellOpener::kNotFound)
        m_ctx.prompter.message(failure);
}

}  // namespace kelvo
