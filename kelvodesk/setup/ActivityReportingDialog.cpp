/*
 * Edits the activity reporting settings: whether usage is collected, whether reporting is
 * required, which resources take part and which choices are offered. The constructor builds the
 * controls and load() fills them from the settings and files. From then on edits live in the
 * widgets alone, until closeScreen() checks them and writes the exclusions, the choices and
 * finally the mode. The functions in ActivityRules make the decisions from plain values, without
 * touching widgets or files.
 */
#include "ActivityReportingDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "AppContext.h"
#include "Controls.h"
#include "Theme.h"
#include "school/Policies.h"
#include "school/Settings.h"

namespace kelvo {

namespace ActivityRules {

// An empty result means the screen may close. The resource check comes first, so with nothing
// ticked and one choice the user is told about the resources; with three ticked and one choice,
// about the choices. Two choices are the minimum.
QString closeRefusal(bool collecting, bool resourcesKnown, int tickedResources, int choices) {
    if (!collecting)
        return {};
    // With no resource list to tick from, the exclusion list is left as it was,
    // so it is not the reason to keep the screen open.
    if (resourcesKnown && tickedResources == 0)
        return kNoResource;
    if (choices < 2)
        return kTooFewChoices;
    return {};
}

// Collection decides first: a required flag without collection still gives Off.
Settings::ActivityMode activityMode(bool collecting, bool required) {
    if (!collecting)
        return Settings::ActivityMode::Off;
    return required ? Settings::ActivityMode::Required : Settings::ActivityMode::Voluntary;
}

// The choices are sorted as text, without regard to case, like the sign-in list.
bool sortsBefore(const QString& a, const QString& b) {
    // Strictly less, as the standard sort and search algorithms demand of a comparison. Texts that
    // differ only in case count as equal.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Gives the row after the last entry that does not sort behind the new one. With Art, Math and
// Reading shown, "lab" goes to row 1 and "math" to row 2, just after its equal. A choice that
// sorts last gets the row count, which appends it.
int insertionRow(const QStringList& shown, const QString& choice) {
    return static_cast<int>(std::upper_bound(shown.cbegin(), shown.cend(), choice, sortsBefore) - shown.cbegin());
}

QString removeQuestion(const QString& choice) {
    return QStringLiteral("Remove \"") + choice + QStringLiteral("\" from the list?");
}

}  // namespace ActivityRules

namespace {}  // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// m_frame must stay declared ahead of the two lists that take it as their parent.
ActivityReportingDialog::ActivityReportingDialog(AppContext& ctx, QWidget* parent)
    : CloseButtonDialog(parent), m_ctx(ctx),
      m_collect(new QCheckBox(QStringLiteral("Enable Usage Data Collection"), this)),
      m_required(new QCheckBox(QStringLiteral("Require Users to Report Activity"), this)), m_frame(new QGroupBox(this)),
      m_resourceList(new QListWidget(m_frame)), m_choices(new QListWidget(m_frame)) {
    setObjectName(QStringLiteral("SetupUsageForm"));
    setWindowTitle(QStringLiteral("Activity Reporting Settings"));
    setModal(true);

    m_collect->setObjectName(QStringLiteral("Check1"));
    m_required->setObjectName(QStringLiteral("Check2"));
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_resourceList->setObjectName(QStringLiteral("List1"));
    m_resourceList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_choices->setObjectName(QStringLiteral("List2"));
    m_choices->setSelectionMode(QAbstractItemView::SingleSelection);

    // The labels, lists and choice buttons are children of the frame, so hiding the frame hides
    // them together. Close belongs to the dialog and stays reachable when collection is off.
    auto* resourcesLabel = new QLabel(QStringLiteral("Enable Usage Collection For (Check all that apply):"), m_frame);
    resourcesLabel->setObjectName(QStringLiteral("Label1"));
    resourcesLabel->setBuddy(m_resourceList);
    auto* choicesLabel = new QLabel(QStringLiteral("Activity Choices:"), m_frame);
    choicesLabel->setObjectName(QStringLiteral("Label2"));
    choicesLabel->setBuddy(m_choices);
    auto* add = makeButton(m_frame, "cmdAdd", QStringLiteral("Add Activity Choice"));
    auto* remove = makeButton(m_frame, "cmdRemove", QStringLiteral("Remove Activity Choice"));
    auto* rename = makeButton(m_frame, "cmdRename", QStringLiteral("Rename Activity Choice"));

    auto* resourcesColumn = new QVBoxLayout;
    resourcesColumn->addWidget(resourcesLabel);
    resourcesColumn->addWidget(m_resourceList, 1);
    auto* choiceButtons = new QHBoxLayout;
    choiceButtons->addWidget(add);
    choiceButtons->addWidget(remove);
    choiceButtons->addWidget(rename);
    auto* choicesColumn = new QVBoxLayout;
    choicesColumn->addWidget(choicesLabel);
    choicesColumn->addWidget(m_choices, 1);
    choicesColumn->addLayout(choiceButtons);
    auto* frameLayout = new QHBoxLayout(m_frame);
    frameLayout->addLayout(resourcesColumn, 1);
    frameLayout->addLayout(choicesColumn, 1);

    auto* close = makeButton(this, "cmdClose", QStringLiteral("Close"));
    auto* bottom = theme::buttonRow({close});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_collect);
    layout->addWidget(m_required);
    layout->addWidget(m_frame, 1);
    layout->addLayout(bottom);
    // Sets a floor for each dimension separately: a hint of 800 by 400 opens at 800 by 440. The
    // hint is taken before load() can hide the frame, so it leaves room for the lists.
    resize(sizeHint().expandedTo(QSize(720, 440)));

    // Runs before the signals are connected, so setting the boxes does not call
    // collectionToggled(); load() sets the visibility itself.
    load();

    connect(m_collect, &QCheckBox::toggled, this, &ActivityReportingDialog::collectionToggled);
    connect(add, &QPushButton::clicked, this, &ActivityReportingDialog::addChoice);
    connect(remove, &QPushButton::clicked, this, &ActivityReportingDialog::removeChoice);
    connect(rename, &QPushButton::clicked, this, &ActivityReportingDialog::renameChoice);
    connect(close, &QPushButton::clicked, this, &ActivityReportingDialog::closeScreen);
}

void ActivityReportingDialog::load() {
    const SettingsValues& s = m_ctx.state.settings;
    m_collect->setChecked(s.ActivityEnabled);
    // A stored required flag is shown only together with collection, so the hidden box is not left
    // ticked while collection is off.
    m_required->setChecked(s.ActivityEnabled && s.ActivityRequired);
    m_required->setVisible(s.ActivityEnabled);
    m_frame->setVisible(s.ActivityEnabled);

    // The result is kept because closeScreen() needs to know whether the resource list could be
    // read.
    m_resources = PolicyScreen::fillResourceChecks(m_ctx, m_resourceList, m_ctx.dir.usageExclusions());

    QStringList read;
    if (const QString error = Policies::readList(m_ctx.dir.activityChoices(), read); !error.isEmpty())
        m_ctx.prompter.message(error);
    // Stable, so choices that differ only in case keep their file order.
    std::stable_sort(read.begin(), read.end(), ActivityRules::sortsBefore);
    m_choices->clear();
    m_choices->addItems(read);
}

void ActivityReportingDialog::collectionToggled(bool on) {
    m_frame->setVisible(on);
    m_required->setVisible(on);
    // Switching collection off drops the requirement, so switching it on again starts with
    // voluntary reporting. The two lists are merely hidden and keep their ticks and entries.
    if (!on)
        m_required->setChecked(false);
}

// Reads the list from top to bottom, and closeScreen() writes the choices in that same order.
QStringList ActivityReportingDialog::choices() const {
    QStringList out;
    for (int i = 0; i < m_choices->count(); ++i)
        out << m_choices->item(i)->text();
    return out;
}

// Returns the selected row, or -1 after showing the caller's message, so callers only have to
// stop. The list allows a single selection, which makes the first item the one meant.
int ActivityReportingDialog::selectedChoice(const QString& whenNone) {
    const QList<QListWidgetItem*> selected = m_choices->selectedItems();
    if (selected.isEmpty()) {
        m_ctx.prompter.message(whenNone);
        return -1;
    }
    return m_choices->row(selected.first());
}

void ActivityReportingDialog::addChoice() {
    QString typed;
    // Cancelling and entering nothing but blanks both leave the list alone. Trimming serves this
    // test only; the text is inserted as typed.
    if (!m_ctx.prompter.input(QStringLiteral("Add a resource usage descrition to the list:"), QString(), typed) ||
        typed.trimmed().isEmpty())
        return;
    m_choices->insertItem(ActivityRules::insertionRow(choices(), typed), typed);
}

void ActivityReportingDialog::removeChoice() {
    const int row = selectedChoice(QStringLiteral("You must select a usage description to delete it from the list."));
    if (row < 0)
        return;
    // takeItem() detaches the item and hands its ownership to the caller, so it has to be deleted
    // here or it would leak.
    if (m_ctx.prompter.yesNo(ActivityRules::removeQuestion(m_choices->item(row)->text())))
        delete m_choices->takeItem(row);
}

void ActivityReportingDialog::renameChoice() {
    const int row = selectedChoice(QStringLiteral("You must first select a usage description to rename."));
    if (row < 0)
        return;
    QListWidgetItem* item = m_choices->item(row);
    QString typed;
    // The present text is offered as the starting value, and the item is changed only after a
    // confirmed entry that is not blank.
    if (!m_ctx.prompter.input(QStringLiteral("Change activity item to:"), item->text(), typed) ||
        typed.trimmed().isEmpty())
        return;
    // Stays where it was; the list is sorted again when the screen next opens.
    item->setText(typed);
}

// Checks first and writes afterwards, so a refusal leaves the files untouched. While collecting,
// the mode is stored last: if either list cannot be written, the method returns before collection
// is switched on or its mode changed.
void ActivityReportingDialog::closeScreen() {
    const bool collecting = m_collect->isChecked();
    const QStringList listed = choices();
    const QString refusal =
        ActivityRules::closeRefusal(collecting, m_resources.resourcesKnown, PolicyScreen::tickedCount(m_resourceList),
                                    static_cast<int>(listed.size()));
    if (!refusal.isEmpty()) {
        m_ctx.prompter.message(refusal);
        return;
    }

    // With collection off, neither list is written, so the files keep their resources and choices
    // for the next time it is switched on.
    if (collecting) {
        // An empty list standing in for a resource list that could not be read
        // would wipe out every exclusion.
        if (m_resources.resourcesKnown) {
            // The file names the resources left out, so the unticked ones are written. With A, B
            // and C listed and only B ticked, it receives A and C.
            const QString error =
                Policies::writeList(m_ctx.dir.usageExclusions(), PolicyScreen::unticked(m_resourceList));
            if (!error.isEmpty()) {
                offerToLeaveUnsaved(m_ctx.prompter, error);
                return;
            }
        }
        if (const QString error = Policies::writeList(m_ctx.dir.activityChoices(), listed); !error.isEmpty()) {
            offerToLeaveUnsaved(m_ctx.prompter, error);
            return;
        }
    }

    // Only the activity mode is filled in; whatever else the change can carry keeps its default.
    Settings::ModeChange change;
    change.activity = ActivityRules::activityMode(collecting, m_required->isChecked());
    if (const QString error = Settings::storeModes(m_ctx.dir, change, m_ctx.state.settings); !error.isEmpty()) {
        offerToLeaveUnsaved(m_ctx.prompter, error);
        return;
    }
    // Reached only when the writes that were needed have succeeded. The failures above go through
    // offerToLeaveUnsaved() instead.
    accept();
}

}  // namespace kelvo
