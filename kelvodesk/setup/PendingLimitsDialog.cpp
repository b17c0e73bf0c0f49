/*
 * Lets the user set a limit on pending time and choose which resources it covers. load() takes the
 * limit from the program-wide settings and the ticks from the exclusion list on disk;
 * closeScreen() checks the typed limit, stores the settings and then writes the unticked resources
 * back. The check of the limit and the handling of the tick list are free functions that need no
 * dialog. The flag returned by the list filling must be kept until closing, because it decides
 * whether the exclusion list may be written.
 */
#include "PendingLimitsDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "Theme.h"
#include "resources/ResourceList.h"
#include "school/Policies.h"
#include "school/Settings.h"

namespace kelvo {

namespace PendingLimitRules {

// The tests go from empty to form to size, and the first one that fails sets the error. For
// example, " 12 " is trimmed to "12", has the value 12 and is written back as "12", so it is
// accepted. 32767 also passes, while 32768 has the right form but is too large.
LimitCheck checkLimit(const QString& typed) {
    LimitCheck c;
    c.text = typed.trimmed();
    if (c.text.isEmpty()) {
        c.error = kEmptyLimit;
        return c;
    }
    // The text must read back as itself: "05", "+5", "5.0" and "5x" all have the
    // value 5 but are not how 5 is written.
    const double value = Settings::numericValue(c.text);
    if (QString::number(value, 'f', QLocale::FloatingPointShortest) != c.text) {
        c.error = kNotANumber;
        return c;
    }
    if (value > kMaxLimit)
        c.error = kTooLarge;
    return c;
}

}  // namespace PendingLimitRules

namespace PolicyScreen {

// The list is cleared before reading, so a failed read returns with an empty list and
// resourcesKnown false. Callers have to look at that flag before they write the ticks back.
CheckListState fillResourceChecks(AppContext& ctx, QListWidget* list, const QString& exclusionPath) {
    CheckListState state;
    list->clear();
    QList<ResourceEntry> entries;
    bool missing = false;
    const QString error = ResourceList::read(ctx.dir, entries, &missing);
    // A missing resource list is an empty one; start-up provides it.
    if (!error.isEmpty() && !missing) {
        state.resourcesKnown = false;
        ctx.prompter.message(error);
        return state;
    }
    QStringList exclusions;
    if (const QString listError = Policies::readList(exclusionPath, exclusions); !listError.isEmpty())
        ctx.prompter.message(listError);
    for (const ResourceEntry& e : entries) {
        // Passing the list to the constructor appends the item and makes the list its owner, so
        // nothing here deletes it.
        auto* item = new QListWidgetItem(e.bareName, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The ticks are the reverse of the file: with resources A, B and C and only B in the
        // exclusion list, A and C are ticked. A new resource that the exclusion list does not name
        // therefore starts out covered.
        item->setCheckState(Policies::listed(exclusions, e.bareName) ? Qt::Unchecked : Qt::Checked);
    }
    return state;
}

// The item texts are the bare names put in by fillResourceChecks(), so the result can be stored as
// the exclusion list as it stands.
QStringList unticked(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() != Qt::Checked)
            names << list->item(i)->text();
    return names;
}

// Counted as the remainder, so it cannot disagree with unticked(): 5 lines with 2 unticked give 3.
int tickedCount(const QListWidget* list) {
    return list->count() - static_cast<int>(unticked(list).size());
}

}  // namespace PolicyScreen

// The two radio buttons exclude each other because they share m_frame as parent. The resource list
// belongs to the dialog instead, so it stays visible when the frame is hidden.
PendingLimitsDialog::PendingLimitsDialog(AppContext& ctx, QWidget* parent)
    : CloseButtonDialog(parent), m_ctx(ctx),
      m_setLimit(new QCheckBox(QStringLiteral("Set A Pending Time Limit (excludes managers)"), this)),
      m_frame(new QGroupBox(QStringLiteral("Pending Limit Options"), this)),
      m_perResource(new QRadioButton(QStringLiteral("Limit per resource"), m_frame)),
      m_total(new QRadioButton(QStringLiteral("Limit for total combined pending hours in all resources"), m_frame)),
      m_limit(new QLineEdit(m_frame)), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("SetupPendingForm"));
    setWindowTitle(QStringLiteral("Set Lab Usage Limits"));
    setModal(true);

    m_setLimit->setObjectName(QStringLiteral("Check1"));
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_perResource->setObjectName(QStringLiteral("Option1"));
    m_total->setObjectName(QStringLiteral("Option2"));
    m_limit->setObjectName(QStringLiteral("Text1"));
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without a stored mode the limit counts per resource until the user says otherwise.
    m_perResource->setChecked(true);

    auto* limitLabel = new QLabel(QStringLiteral("Limit (Number of Blocks):"), m_frame);
    limitLabel->setObjectName(QStringLiteral("Label1"));
    limitLabel->setBuddy(m_limit);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(limitLabel);
    limitRow->addWidget(m_limit);
    limitRow->addStretch(1);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_perResource);
    frameLayout->addWidget(m_total);
    frameLayout->addLayout(limitRow);

    auto* listLabel = new QLabel(QStringLiteral("Set Limits to Include the Following Resources:"), this);
    listLabel->setObjectName(QStringLiteral("Label2"));
    nameByLabel(listLabel, m_list);

    auto* close = makeButton(this, "cmdClose", QStringLiteral("Close"));
    auto* bottom = theme::buttonRow({close});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_setLimit);
    layout->addWidget(m_frame);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(sizeHint().expandedTo(QSize(460, 440)));

    connect(m_setLimit, &QCheckBox::toggled, m_frame, &QWidget::setVisible);
    connect(close, &QPushButton::clicked, this, &PendingLimitsDialog::closeScreen);

    load();
}

void PendingLimitsDialog::load() {
    const SettingsValues& s = m_ctx.state.settings;
    const auto mode = static_cast<Settings::LimitMode>(s.PendingLimitMode);
    const bool limited = mode != Settings::LimitMode::None;
    m_setLimit->setChecked(limited);
    // Needed although the toggled signal is already connected: the box starts unticked, so
    // unticking it again emits nothing and the frame would stay visible.
    m_frame->setVisible(limited);
    // Any stored mode other than None and PerResource selects the total button. Without a limit
    // the text box stays blank.
    if (limited) {
        (mode == Settings::LimitMode::PerResource ? m_perResource : m_total)->setChecked(true);
        m_limit->setText(QString::number(s.PendingLimit));
    }
    m_resources = PolicyScreen::fillResourceChecks(m_ctx, m_list, m_ctx.dir.pendingExclusions());
}

void PendingLimitsDialog::closeScreen() {
    const bool limited = m_setLimit->isChecked();
    const bool perResource = m_perResource->isChecked();
    // Stays empty when no limit is set. The hidden text box is not checked then, so a bad number
    // left in it cannot block closing.
    PendingLimitRules::LimitCheck check;
    if (limited) {
        check = PendingLimitRules::checkLimit(m_limit->text());
        if (!check.error.isEmpty()) {
            m_ctx.prompter.message(check.error);
            return;
        }
    }

    Settings::ModeChange change;
    change.limit = !limited      ? Settings::LimitMode::None
                   : perResource ? Settings::LimitMode::PerResource
                                 : Settings::LimitMode::Total;
    change.limitText = check.text;
    if (const QString error = Settings::storeModes(m_ctx.dir, change, m_ctx.state.settings); !error.isEmpty()) {
        offerToLeaveUnsaved(m_ctx.prompter, error);
        return;
    }

    // An empty list standing in for a resource list that could not be read
    // would wipe out every exclusion.
    if (m_resources.resourcesKnown) {
        // Also written when the limit is switched off, so the ticks are there when the screen
        // opens again. The settings are already stored at this point, and a failure here does not
        // take them back.
        const QString listError = Policies::writeList(m_ctx.dir.pendingExclusions(), PolicyScreen::unticked(m_list));
        if (!listError.isEmpty()) {
            offerToLeaveUnsaved(m_ctx.prompter, listError);
            return;
        }
    }
    accept();
}

}  // namespace kelvo
