/*
 * Turns the choices on a modal form into a ScheduleDocument::Request, has compose() make a
 * document of it, and passes that on to a printer or to an RTF file opened through the shell. The
 * constructor lays out the controls first and reads the resource list last, setting m_opened once
 * the rows are in. Rows of m_list and entries of m_names are added in pairs, and printSchedules()
 * relies on that to turn a ticked row into a name. Printing leaves the dialog open for another
 * run, while a successful write for the word processor ends it.
 */
#include "PrintSchedulesDialog.h"
#include "PrintSchedulesDialogNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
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
#include "DocumentPrinter.h"
#include "EnterPresses.h"
#include "ScreenFill.h"
#include "Theme.h"
#include "documents/RtfWriter.h"
#include "reports/ScheduleDocument.h"
#include "resources/ResourceList.h"

namespace kelvo {

namespace {

const QString kSentToPrinter = QStringLiteral("The schedule has been sent to the printer.");
const QString kNoWordProcessor = QStringLiteral("No default Word Processor found on this machine.");

// Runs inside the constructor's initialiser list, when the QDialog base exists but most members do
// not, so it works from its arguments alone.
QDateEdit* datePicker(QWidget* parent, const char* name, const QDate& date) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    datePickerKeys(picker);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setDate(date);
    return picker;
}

}  // namespace

PrintSchedulesDialog::PrintSchedulesDialog(AppContext& ctx, DocumentPrinter& printer, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_printer(printer),
      m_from(datePicker(this, PrintSchedulesNames::kFrom, ctx.clock.today())),
      m_to(datePicker(this, PrintSchedulesNames::kTo, ctx.clock.today())), m_list(new QListWidget(this)),
      m_paperSaver(new QCheckBox(QStringLiteral("Paper Saver (Smaller Fonts)"), this)),
      m_activity(
          new QCheckBox(QStringLiteral("Include Activity Info (Only if Activity Data Collection is enabled.)"), this)),
      m_toPrinter(new QRadioButton(QStringLiteral("Send to Printer"))),
      m_toWordProcessor(new QRadioButton(QStringLiteral("Send to Word Processor"))) {
    setObjectName(PrintSchedulesNames::kDialog);
    setWindowTitle(QStringLiteral("Print Schedules"));
    setModal(true);

    auto* fromLabel = new QLabel(QStringLiteral("Print for Date:"), this);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("through"), this);
    toLabel->setBuddy(m_to);

    auto* listLabel = new QLabel(QStringLiteral("Choose Schedules To Print:"), this);
    nameByLabel(listLabel, m_list);
    m_list->setObjectName(PrintSchedulesNames::kResourceList);
    QFont listFont(QStringLiteral("Times New Roman"), 12);
    listFont.setBold(true);
    m_list->setFont(listFont);
    m_list->setMinimumSize(320, 200);

    QPushButton* selectAll = makeButton(this, PrintSchedulesNames::kSelectAll, QStringLiteral("Select All"));
    QPushButton* clearSelection =
        makeButton(this, PrintSchedulesNames::kClearSelection, QStringLiteral("Clear Selection"));

    m_paperSaver->setObjectName(PrintSchedulesNames::kPaperSaver);
    m_paperSaver->setChecked(true);
    m_activity->setObjectName(PrintSchedulesNames::kActivity);
    // The setting gives just the starting tick. The request takes the box's own state, so the user
    // can decide differently for one printout.
    m_activity->setChecked(m_ctx.state.settings.ActivityEnabled);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(PrintSchedulesNames::kOutputFrame);
    m_toPrinter->setObjectName(PrintSchedulesNames::kToPrinter);
    m_toWordProcessor->setObjectName(PrintSchedulesNames::kToWordProcessor);
    m_toWordProcessor->setChecked(true);
    // Both radio buttons were created without a parent. Adding them to this layout makes them
    // children of the group box, which gives them an owner and lets them exclude each other as
    // siblings.
    auto* optionsLayout = new QVBoxLayout(options);
    // Each option only as wide as its text, so a click beside it lands on nothing.
    optionsLayout->addWidget(m_toPrinter, 0, Qt::AlignLeft);
    optionsLayout->addWidget(m_toWordProcessor, 0, Qt::AlignLeft);

    QPushButton* print = makeButton(this, PrintSchedulesNames::kPrint, QStringLiteral("Print Schedules"));
    QPushButton* exit = makeButton(this, PrintSchedulesNames::kExit, QStringLiteral("Exit"));
    // Enter in a date picker or the list must not print or close by surprise.
    for (QPushButton* b : {selectAll, clearSelection, print, exit})
        b->setAutoDefault(false);
    // A button that has the keyboard still takes Enter.
    enterPressesButtons(this);

    // The buttons beside the list come before the options below it.
    chainTabOrder(
        {m_list, selectAll, clearSelection, m_paperSaver, m_activity, m_toPrinter, m_toWordProcessor, print, exit});

    auto* dates = new QHBoxLayout;
    dates->addWidget(fromLabel);
    dates->addWidget(m_from);
    dates->addWidget(toLabel);
    dates->addWidget(m_to);
    dates->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(selectAll);
    right->addWidget(clearSelection);
    right->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(right);

    // The rows above were built without a parent; adding them to the dialog's own layout passes on
    // their ownership.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(listLabel);
    layout->addLayout(listRow);
    layout->addWidget(m_paperSaver, 0, Qt::AlignLeft);
    layout->addWidget(m_activity, 0, Qt::AlignLeft);
    layout->addWidget(options);
    layout->addLayout(theme::buttonRow({print, exit}));
    // Holds the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(selectAll, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(clearSelection, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(print, &QPushButton::clicked, this, &PrintSchedulesDialog::printSchedules);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    QList<ResourceEntry> entries;
    bool missing = false;
    // An error with missing set is passed over, and the dialog opens with whatever rows entries
    // yields. Any other error returns before m_opened is set.
    if (const QString error = ResourceList::read(m_ctx.dir, entries, &missing); !error.isEmpty() && !missing) {
        m_ctx.prompter.message(error);
        return;
    }
    for (const ResourceEntry& e : entries) {
        // Skipping before either container grows keeps them in step: entries "A", "", "B" give
        // rows 0 and 1, with "B" at index 1 in both m_list and m_names.
        if (e.bareName.isEmpty())
            continue;
        m_names << e.bareName;
        auto* item = new QListWidgetItem(e.bareName, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row shows no check box until it has a check state, so the unticked state is set
        // outright.
        item->setCheckState(Qt::Unchecked);
    }
    m_opened = true;
}

// Centres the dialog the first time it is shown. The flag keeps a later showing from moving it
// away from where the user has put it.
void PrintSchedulesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    centreOnScreen(this);
}

// Changes the ticks and not the highlighted row; printSchedules() looks at the ticks.
void PrintSchedulesDialog::tickAll(bool on) {
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The dates and ticks go to compose() as they stand, and a refusal comes back as the outcome's
// message.
void PrintSchedulesDialog::printSchedules() {
    ScheduleDocument::Request request;
    request.from = m_from->date();
    request.to = m_to->date();
    // Both lists go along: listed has every name on show, chosen the ticked ones in list order.
    // With rows A, B, C and ticks on A and C, chosen is A, C.
    request.listed = m_names;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            request.chosen << m_names.value(i);
    request.schoolName = m_ctx.state.settings.SchoolName;
    request.paperSaver = m_paperSaver->isChecked();
    request.includeActivity = m_activity->isChecked();

    // Override cursors stack, so this one needs its own restore. That comes before the outcome is
    // examined, so no message below appears under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ScheduleDocument::Outcome out = ScheduleDocument::compose(m_ctx.dir, request);
    QApplication::restoreOverrideCursor();

    using Kind = ScheduleDocument::Outcome::Kind;
    // Tested ahead of the general failure, which would leave the dialog open. Here the user reads
    // the message first, then the dialog closes, and then the program is told to end.
    if (out.kind == Kind::TimeTypeNotSet) {
        m_ctx.prompter.message(out.message);
        reject();
        m_ctx.programEnd.end(ProgramEnd::kFailed);
        return;
    }
    // The dialog stays up with its choices intact, so the user can change them and try again.
    if (!out.ok()) {
        m_ctx.prompter.message(out.message);
        return;
    }
    // The document is whole without them: a missing file reads as a free day.
    if (!out.createErrors.isEmpty())
        m_ctx.prompter.message(out.createErrors.join(u'\n'));
    if (m_toPrinter->isChecked())
        sendToPrinter(out.document);
    else
        sendToWordProcessor(out.document);
}

// Cancelling is the user's own choice and passes without a message. Success shows the fixed text,
// and any other status shows the printer's own message.
void PrintSchedulesDialog::sendToPrinter(const ComposedDocument& doc) {
    const PrintOutcome printed = m_printer.print(doc, this);
    if (printed.status == PrintOutcome::Cancelled)
        return;
    m_ctx.prompter.message(printed.status == PrintOutcome::Printed ? kSentToPrinter : printed.message);
}

void PrintSchedulesDialog::sendToWordProcessor(const ComposedDocument& doc) {
    const QString path = m_ctx.dir.printTemplate();
    // Written before the dialog goes: if the file cannot be written the user
    // is told and can try again or leave.
    if (QFile::exists(path))
        QFile::remove(path);
    if (const QString error = writeRtf(path, doc); !error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    // From here the file is written, so the dialog leaves the screen before the shell opens it. It
    // ends as accepted even when no program is found, after the user has been told.
    hide();
    if (m_ctx.shell.open(path, WindowState::Maximised) == ShellOpener::kNotFound)
        m_ctx.prompter.message(kNoWordProcessor);
    accept();
}

}  // namespace kelvo
