/*
 * Builds a modal list of the changes recorded for one day of one resource. The constructor does
 * the whole job: it reads the history kept beside the day file, leaves out rows the signed-in
 * person is not shown, fills the list, and composes the note under it from what the read reported.
 * The list is never refreshed, so a change saved while the dialog is open does not appear. rows()
 * reads the finished list back as text.
 */
#include "HistoryDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AppContext.h"
#include "SaveFlow.h"
#include "Theme.h"
#include "days/DayHistory.h"

namespace kelvo {

namespace {

QString blockText(const DayEntry& e) {
    // The holder alone decides whether a block is free; an activity left without a holder is not
    // shown.
    if (e.holder.isEmpty())
        return QStringLiteral("Free");
    // Holder "Ann" with activity "Essay" gives "Ann (Essay)". Both texts go through one arg call,
    // so a "%2" inside a holder's name is not taken for a placeholder.
    return e.activity.isEmpty() ? e.holder : QStringLiteral("%1 (%2)").arg(e.holder, e.activity);
}

bool touches(const DayChange& c, const QString& user) {
    const QString u = user.trimmed();
    // Either side counts, so a person sees a block being taken from them as well as one given to
    // them. Letter case is ignored.
    return c.before.holder.compare(u, Qt::CaseInsensitive) == 0 || c.after.holder.compare(u, Qt::CaseInsensitive) == 0;
}

}  // namespace

HistoryDialog::HistoryDialog(AppContext& ctx, const QString& bareName, const QDate& date, QWidget* parent)
    : QDialog(parent), m_list(new QTreeWidget(this)), m_note(new QLabel(this)),
      m_close(new QPushButton(QStringLiteral("Close"), this)) {
    setObjectName(QStringLiteral("History"));
    setWindowTitle(QStringLiteral("History"));
    setModal(true);

    const QLocale locale;
    auto* heading = new QLabel(QStringLiteral("History: %1, %2").arg(bareName, longDate(date)), this);
    heading->setObjectName(QStringLiteral("HistoryHeading"));
    theme::styleHeading(heading);

    m_list->setObjectName(QStringLiteral("HistoryList"));
    m_list->setAccessibleName(QStringLiteral("Changes to this day, newest first"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("When"), QStringLiteral("Block"), QStringLiteral("Before"),
                             QStringLiteral("After"), QStringLiteral("By"), QStringLiteral("Workstation")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_note->setObjectName(QStringLiteral("HistoryNote"));
    m_note->setWordWrap(true);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setAutoDefault(true);
    m_close->setDefault(true);

    const QString dayFile = ctx.dir.dayFile(bareName, date);
    const DayHistory::Read read =
        dayFile.isEmpty() ? DayHistory::Read() : DayHistory::read(DayHistory::pathFor(dayFile));
    const ProgramState& state = ctx.state;
    // The same two flags lift the reservation rules in applyTick.
    const bool everything = state.IsManager || state.AdminScheduling;
    for (const DayChange& c : read.changes) {
        if (!everything && !touches(c, state.CurrentUser))
            continue;
        // A record without a time text falls back to its block number, so the column is not left
        // blank.
        const QString block = c.blockTime.isEmpty() ? QString::number(c.block) : c.blockTime;
        // Constructing the item with the list as parent appends and hands over ownership, so rows
        // keep the order in which the history was read.
        auto* item = new QTreeWidgetItem(m_list, {locale.toString(c.when.toLocalTime(), QLocale::ShortFormat), block,
                                                  blockText(c.before), blockText(c.after), c.user, c.workstation});
        item->setToolTip(0, locale.toString(c.when.toLocalTime(), QLocale::LongFormat));
    }

    QStringList notes;
    // A failed read shows its error instead of "No changes", because an unread history does not
    // prove that nothing changed.
    if (!read.error.isEmpty())
        notes << read.error;
    else if (m_list->topLevelItemCount() == 0)
        notes << (everything ? QStringLiteral("No changes are recorded for this day.")
                             : QStringLiteral("No changes to your reservations are recorded for this day."));
    if (!everything)
        notes << QStringLiteral("Only changes to your own reservations are shown.");
    if (read.older)
        notes << QStringLiteral("Older changes are not shown.");
    if (read.damaged > 0)
        notes << (read.damaged == 1
                      ? QStringLiteral("A damaged line of the history was passed over.")
                      : QStringLiteral("%1 damaged lines of the history were passed over.").arg(read.damaged));
    m_note->setText(notes.join(u'\n'));
    m_note->setVisible(!notes.isEmpty());
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));

    auto* content = new QVBoxLayout;
    content->addWidget(m_list, 1);
    content->addWidget(m_note);
    theme::frame(this, heading, content, {m_close});
    resize(760, 420);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList HistoryDialog::rows() const {
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        QStringList cells;
        // Starts at column 1 because the time in column 0 depends on locale and time zone. A row
        // might read "9:00 - 9:30 | Free | Ann | Ann | PC1".
        for (int c = 1; c < m_list->columnCount(); ++c)
            cells << item->text(c);
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

}  // namespace kelvo
