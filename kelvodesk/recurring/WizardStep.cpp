#include "WizardStep.h"
#include "BlockWizardNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Controls.h"
#include "ScreenKeys.h"

namespace kelvo {

WizardStep::WizardStep(WizardScreen step, int number, const char* formName, const QString& question, Buttons buttons,
                       QWidget* parent)
    : ScreenBase(parent), m_step(step) {
    setObjectName(QLatin1String(formName));
    setWindowTitle(QStringLiteral("Recurring Schedules: Step %1").arg(number));

    m_question = new QLabel(question, this);
    m_question->setObjectName(BlockWizardNames::kQuestion);
    m_question->setWordWrap(true);
    m_question->setAlignment(Qt::AlignCenter);
    QFont big = m_question->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_question->setFont(big);

    m_exit = makeButton(this, BlockWizardNames::kExit, QStringLiteral("Exit"));
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    if (buttons == Buttons::ExitAndContinue) {
        m_continue = makeButton(this, BlockWizardNames::kContinue, QStringLiteral("Continue"));
        connect(m_continue, &QPushButton::clicked, this, [this] { proceed(); });
    }
    // Both buttons the same size, as wide as the wider caption needs.
    QSize size = m_exit->sizeHint().expandedTo(QSize(120, 0));
    if (m_continue)
        size = size.expandedTo(m_continue->sizeHint());
    m_exit->setFixedSize(size);
    if (m_continue)
        m_continue->setFixedSize(size);

    // The question spans the width less its margins; the buttons, placed by
    // hand at fixed proportions, keep the bottom band of the screen to themselves.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(40, 40, 40, 0);
    m_layout->addWidget(m_question);
    m_layout->addStretch(1);
    m_layout->addStretch(1);
    m_layout->addSpacing(3 * size.height());

    ScreenKeys::install(
        this, [this] { close(); }, [this] { enterPressed(); });
}

void WizardStep::setBody(QWidget* body) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(body);
    row->addStretch(1);
    // Between the two stretches, so the controls sit in the middle of the free space.
    m_layout->insertLayout(2, row);
}

void WizardStep::resizeEvent(QResizeEvent* event) {
    ScreenBase::resizeEvent(event);
    placeButtons();
}

void WizardStep::placeButtons() {
    const int w = width();
    const int top = height() - 2 * m_exit->height();
    if (!m_continue) {
        m_exit->move((w - m_exit->width()) / 2, top);
        return;
    }
    const int left = int(0.2 * w);
    m_exit->move(left, top);
    m_continue->move(w - left - m_exit->width(), top);
}

}  // namespace kelvo
