/*
 * Lets the user pick a resource, gathers the facts about it, composes them into m_report and shows
 * that in a text box. Printing sends the stored m_report, so it prints the last successful check
 * even if the drop-down has since moved to another resource. The box and the print button stay
 * hidden until a check succeeds, which keeps the button from offering an empty report. With no
 * resources to choose from, the screen says so and closes itself.
 */
#include "ReadinessScreen.h"
#include "ReadinessScreenNames.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "ComposedView.h"
#include "Controls.h"
#include "DropDown.h"
#include "ScreenKeys.h"
#include "Theme.h"
#include "reports/ReadinessReport.h"
#include "resources/ResourceList.h"

namespace kelvo {

ReadinessScreen::ReadinessScreen(AppContext& ctx, QWidget* parent) : ScreenBase(parent), m_ctx(ctx) {
    setObjectName(ReadinessNames::kScreen);
    setWindowTitle(QStringLiteral("Resource Readiness Check"));
    // Loaded once and kept, so that paintEvent() need not read the file at each repaint.
    m_background.load(m_ctx.dir.scheduleBackground());

    m_directions = new QLabel(
        QStringLiteral("Directions: This page will let you check the readiness of each scheduling resource. Choose a "
                       "resource from the drop-down list below and click the \"Check!\" button to see the properties "
                       "and options you have setup for that resource."),
        this);
    m_directions->setObjectName(ReadinessNames::kDirections);
    m_directions->setWordWrap(true);

    m_frame = new QGroupBox(QStringLiteral("Time Block Format:"), this);
    m_frame->setObjectName(ReadinessNames::kResourceFrame);
    auto* caption = new QLabel(QStringLiteral("Check Readiness for:"), m_frame);
    caption->setObjectName(ReadinessNames::kResourceCaption);
    m_resources = new DropDown(m_frame);
    m_resources->setObjectName(ReadinessNames::kResourceChooser);
    m_resources->setMinimumContentsLength(20);
    caption->setBuddy(m_resources);
    auto* row = new QHBoxLayout(m_frame);
    row->addWidget(caption);
    row->addWidget(m_resources, 1);

    m_check = makeButton(this, ReadinessNames::kCheck, QStringLiteral("Check!"));
    m_box = new QTextEdit(this);
    m_box->setObjectName(ReadinessNames::kReport);
    m_box->setReadOnly(true);
    m_box->setAccessibleName(QStringLiteral("Readiness report"));
    m_box->hide();
    m_print = makeButton(this, ReadinessNames::kPrint, QStringLiteral("Print Readiness Report"));
    m_print->hide();
    m_back = makeButton(this, ReadinessNames::kBack, QStringLiteral("Back to Main"));

    auto* content = new QVBoxLayout;
    content->addWidget(m_directions);
    content->addWidget(m_frame);
    content->addWidget(m_check, 0, Qt::AlignHCenter);
    // A hidden widget takes no room in a layout. Once shown, the box's stretch of 1 wins the free
    // height over the 0 of the stretch below it.
    content->addWidget(m_box, 1);
    // Before the report is asked for, the free space stays below the button.
    content->addStretch(0);
    theme::frame(this, theme::heading(windowTitle(), this), content, {m_print, m_back});

    connect(m_check, &QPushButton::clicked, this, &ReadinessScreen::check);
    connect(m_print, &QPushButton::clicked, this, &ReadinessScreen::print);
    connect(m_back, &QPushButton::clicked, this, &QWidget::close);
    ScreenKeys::install(this, [this] { close(); });

    QList<ResourceEntry> entries;
    // The missing flag is not asked for here, so whatever error comes back is shown. If the list
    // is also empty, the message about having no resources follows it.
    if (const QString error = ResourceList::read(m_ctx.dir, entries); !error.isEmpty())
        m_ctx.prompter.message(error);
    for (const ResourceEntry& e : entries)
        m_resources->addItem(e.bareName);
    if (m_resources->count() > 0) {
        m_resources->setCurrentIndex(0);
    } else {
        m_ctx.prompter.message(noResourcesMessage());
        // Gives way once it has finished opening, so whoever opened it sees
        // it close as any other screen does.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// On an error it returns before anything is replaced, so an earlier report stays on screen and can
// still be printed. The first success reveals the box and the print button, and later ones just
// refill the box.
void ReadinessScreen::check() {
    ReadinessReport::Facts facts;
    const QString error = ReadinessReport::gather(m_ctx.dir, m_resources->currentText(), m_ctx.state.FirstDayofSchool,
                                                  m_ctx.state.LastDayOfSchool, facts);
    if (!error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    m_report = ReadinessReport::compose(facts);
    m_box->show();
    m_print->show();
    showComposed(*m_box, m_report);
}

void ReadinessScreen::print() {
    const PrintOutcome outcome = m_printer->print(m_report, this);
    // Each status returns from its own case and there is no default, so a compiler that checks
    // enum switches can point here when a status is added. Cancelling passes without a message.
    switch (outcome.status) {
        case PrintOutcome::Printed: m_ctx.prompter.message(sentMessage()); return;
        case PrintOutcome::Cancelled: return;
        case PrintOutcome::Failed: m_ctx.prompter.message(outcome.message); return;
    }
}

// Draws the background in place of the base class's painting; the child widgets paint themselves
// on top.
void ReadinessScreen::paintEvent(QPaintEvent*) {
    paintStretched(this, m_background);
}

}  // namespace kelvo
