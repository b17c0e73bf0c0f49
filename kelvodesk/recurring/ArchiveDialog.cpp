/*
 * Runs one archive, delete or restore over the day files of one resource or of all. The
 * constructor builds the controls, reads the resource list and sets m_opened as its last step, so
 * a caller has to check opened() before showing the dialog. Submitting asks for confirmation,
 * passes each chosen resource in turn to DayArchive, shows any text that comes back, and ends with
 * a completion message. The rows of the drop-down and the positions in m_names are tied together,
 * one row apart.
 */
#include "ArchiveDialog.h"
#include "ArchiveDialogNames.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppContext.h"
#include "Controls.h"
#include "DatePickerKeys.h"
#include "DropDown.h"
#include "ScreenFill.h"
#include "Theme.h"
#include "days/DayArchive.h"
#include "resources/ResourceList.h"

namespace kelvo {

namespace {

const QString kAllSchedules = QStringLiteral("All Schedules");
const QString kOlderThan = QStringLiteral("...schedule files older than:");
const QString kAfter = QStringLiteral("...schedule files after:");

}  // namespace

ArchiveDialog::ArchiveDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_resources(new DropDown(this)),
      m_archive(new QRadioButton(QStringLiteral("ARCHIVE..."), this)),
      m_delete(new QRadioButton(QStringLiteral("DELETE..."), this)),
      m_restore(new QRadioButton(QStringLiteral("RESTORE..."), this)),
      // The opening text differs from the one the actions set: "... " with a blank.
      m_dateLabel(new QLabel(QStringLiteral("... schedule files older than:"), this)), m_date(new QDateEdit(this)) {
    setObjectName(ArchiveNames::kDialog);
    setWindowTitle(QStringLiteral("Archive Old Files"));
    setModal(true);

    auto* intro = new QLabel(QStringLiteral("Archiving older files will improve the speed of the scheduler while "
                                            "preserving a record of resource usage for reports. Archiving older "
                                            "files periodically is recommended."),
                             this);
    intro->setObjectName(ArchiveNames::kIntro);
    intro->setWordWrap(true);
    intro->setFixedWidth(360);

    auto* resourceLabel = new QLabel(QStringLiteral("Select Resource:"), this);
    resourceLabel->setObjectName(ArchiveNames::kResourceCaption);
    resourceLabel->setBuddy(m_resources);
    m_resources->setObjectName(ArchiveNames::kResourceChooser);

    // The three radio buttons share the dialog as parent, which makes them exclusive: checking one
    // unchecks the others without a button group.
    m_archive->setObjectName(ArchiveNames::kArchive);
    m_delete->setObjectName(ArchiveNames::kDelete);
    m_restore->setObjectName(ArchiveNames::kRestore);
    // Checked before toggled is connected, so chooseAction() does not run here and the date
    // caption keeps its opening text.
    m_archive->setChecked(true);

    m_dateLabel->setObjectName(ArchiveNames::kDateCaption);
    m_dateLabel->setBuddy(m_date);
    m_date->setObjectName(ArchiveNames::kDate);
    m_date->setCalendarPopup(true);
    datePickerKeys(m_date);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_date->setDate(m_ctx.clock.today());

    QPushButton* submit = makeButton(this, ArchiveNames::kSubmit, QStringLiteral("Submit"));
    QPushButton* cancel = makeButton(this, ArchiveNames::kCancel, QStringLiteral("Cancel"));

    auto* resourceRow = new QHBoxLayout;
    resourceRow->addWidget(resourceLabel);
    resourceRow->addWidget(m_resources, 1);
    // Each option only as wide as its text: a click on the blank beyond it
    // would otherwise land on the button and do nothing.
    auto* actions = new QVBoxLayout;
    for (QRadioButton* option : {m_archive, m_delete, m_restore})
        actions->addWidget(option, 0, Qt::AlignLeft);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_dateLabel);
    dateRow->addWidget(m_date);
    dateRow->addStretch(1);
    QHBoxLayout* buttons = theme::buttonRow({submit, cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(resourceRow);
    layout->addLayout(actions);
    layout->addLayout(dateRow);
    layout->addLayout(buttons);
    // A fixed border: the window keeps the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A change of action emits toggled twice, from the button going off and from the one coming
    // on. chooseAction() looks at the buttons' state, not at the sender, so the second run does no
    // harm.
    for (QRadioButton* option : {m_archive, m_delete, m_restore})
        connect(option, &QRadioButton::toggled, this, &ArchiveDialog::chooseAction);
    connect(submit, &QPushButton::clicked, this, &ArchiveDialog::submit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QList<ResourceEntry> entries;
    bool missing = false;
    // A missing list is not reported as a read error; it goes on to the check for an empty m_names
    // below.
    if (const QString error = ResourceList::read(m_ctx.dir, entries, &missing); !error.isEmpty() && !missing) {
        m_ctx.prompter.message(error);
        return;
    }
    // Entries without a bare name are left out, so positions in m_names match the drop-down's rows
    // and not the entries as read.
    for (const ResourceEntry& e : entries)
        if (!e.bareName.isEmpty())
            m_names << e.bareName;
    if (m_names.isEmpty()) {
        m_ctx.prompter.message(DayArchive::kNoResources);
        return;
    }
    // Row 0 stands for all resources, which puts m_names[i] on row i + 1. submit() depends on this
    // offset.
    m_resources->addItem(kAllSchedules);
    m_resources->addItems(m_names);
    m_resources->setCurrentIndex(0);
    m_opened = true;
}

void ArchiveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_centred)
        return;
    // Centred on the first showing only, so a dialog the user has moved stays where it is if it is
    // hidden and shown again.
    m_centred = true;
    centreOnScreen(this);
}

void ArchiveDialog::chooseAction() {
    m_dateLabel->setText(m_restore->isChecked() ? kAfter : kOlderThan);
}

// Archive is the fall-through when neither Delete nor Restore is checked. submit() picks its
// action by the same tests in the same order, and the two must agree, or the user would confirm
// one action and get another.
QString ArchiveDialog::question() const {
    const QString date = QLocale().toString(m_date->date(), QLocale::ShortFormat);
    if (m_delete->isChecked())
        return QStringLiteral("Are you sure you want to delete schedule files older than ") + date + u'?';
    if (m_restore->isChecked())
        return QStringLiteral("Are you sure you want to restore archived schedule files newer than ") + date + u'?';
    return QStringLiteral("Are you sure you want to archive schedule files older than ") + date + u'?';
}

void ArchiveDialog::submit() {
    // No file is touched before this answer. A refusal leaves the dialog open with its choices as
    // they were.
    if (!m_ctx.prompter.yesNo(question()))
        return;
    const DayArchive::Action action = m_delete->isChecked()    ? DayArchive::Action::Delete
                                      : m_restore->isChecked() ? DayArchive::Action::Restore
                                                               : DayArchive::Action::Archive;
    const int index = m_resources->currentIndex();
    // With the names A, B and C, row 2 gives m_names.value(1), which is B. Row 0, or -1 for no
    // selection, gives the whole list.
    const QStringList names = index <= 0 ? m_names : QStringList{m_names.value(index - 1)};
    // Both dates are read once, before the loop, so all the resources are judged by the same days
    // even if midnight passes while a message waits.
    const QDate cutOff = m_date->date();
    const QDate today = m_ctx.clock.today();

    // One outcome is handed to each runOne() call, and the completion message is made from it
    // after the loop.
    DayArchive::Outcome out;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& name : names) {
        const QString text = DayArchive::runOne(m_ctx.dir, name, action, cutOff, today, out);
        if (text.isEmpty())
            continue;
        // The box waits for the user; the cursor must not say the program is busy meanwhile.
        QApplication::restoreOverrideCursor();
        // A message does not stop the loop: the remaining resources are still worked on.
        m_ctx.prompter.message(text);
        // Override cursors form a stack. Setting one again here keeps the pairs even, so the
        // restore after the loop removes the last one.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    m_ctx.prompter.message(DayArchive::completeMessage(out));
    accept();
}

}  // namespace kelvo
