#include "ReadinessScreen.h"
#include "ReadinessScreenNames.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "ComposedView.h"
#include "Controls.h"
#include "DropDown.h"
#include "ScreenKeys.h"
#include "reports/ReadinessReport.h"
#include "resources/ResourceList.h"

namespace kelvo {

ReadinessScreen::ReadinessScreen(AppContext& ctx, QWidget* parent) : ScreenBase(parent), m_ctx(ctx) {
    setObjectName(ReadinessNames::kScreen);
    setWindowTitle(QStringLiteral("Resource Readiness Check"));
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

    connect(m_check, &QPushButton::clicked, this, &ReadinessScreen::check);
    connect(m_print, &QPushButton::clicked, this, &ReadinessScreen::print);
    connect(m_back, &QPushButton::clicked, this, &QWidget::close);
    ScreenKeys::install(this, [this] { close(); });

    QList<ResourceEntry> entries;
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
    switch (outcome.status) {
        case PrintOutcome::Printed: m_ctx.prompter.message(sentMessage()); return;
        case PrintOutcome::Cancelled: return;
        case PrintOutcome::Failed: m_ctx.prompter.message(outcome.message); return;
    }
}

void ReadinessScreen::paintEvent(QPaintEvent*) {
    paintStretched(this, m_background);
}

void ReadinessScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutScreen();
}

void ReadinessScreen::layoutScreen() {
    const int w = width();
    const int h = height();
    const int margin = std::max(12, w / 30);

    const int textWidth = std::max(1, w - 2 * margin);
    m_directions->setGeometry(margin, margin, textWidth, m_directions->heightForWidth(textWidth));

    const int frameWidth = std::min(textWidth, std::max(m_frame->sizeHint().width(), w / 2));
    const int frameHeight = m_frame->sizeHint().height();
    const int frameTop = m_directions->geometry().bottom() + margin / 2;
    const int frameLeft = (w - frameWidth) / 2;
    m_frame->setGeometry(frameLeft, frameTop, frameWidth, frameHeight);

    const int bh = std::max(m_check->sizeHint().height(), h / 22);
    const int checkWidth = m_check->sizeHint().width() + 24;
    const int checkTop = static_cast<int>(frameTop + 1.5 * frameHeight);
    m_check->setGeometry((w - checkWidth) / 2, checkTop, checkWidth, bh);

    const int bottomTop = h - 3 * bh;
    const int printWidth = m_print->sizeHint().width() + 24;
    const int backWidth = m_back->sizeHint().width() + 24;
    m_print->setGeometry(margin, bottomTop, printWidth, bh);
    m_back->setGeometry(w - margin - backWidth, bottomTop, backWidth, bh);

    const int boxTop = static_cast<int>(checkTop + 1.5 * bh);
    m_box->setGeometry(frameLeft, boxTop, frameWidth, std::max(bh, bottomTop - bh / 2 - boxTop));
}

}  // namespace kelvo
