#include "WizardStep.h"
#include "BlockWizardNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "ScreenKeys.h"
#include "Theme.h"

namespace kelvo {

WizardStep::WizardStep(WizardScreen step, int number, const char* formName, const QString& question, Buttons buttons,
                       QWidget* parent)
    : ScreenBase(parent), m_step(step) {
    setObjectName(QLatin1String(formName));
    setWindowTitle(QStringLiteral("Recurring Schedules: Step %1").arg(number));

    m_question = new QLabel(question, this);
    m_question->setObjectName(BlockWizardNames::kQuestion);
    m_question->setWordWrap(true);
    QFont big = m_question->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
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

    // The question leads the content, the step's controls sit in the middle of
    // the free space below it, and the buttons keep to the bottom right.
    m_layout = new QVBoxLayout;
    m_layout->addWidget(m_question);
    m_layout->addStretch(1);
    m_layout->addStretch(1);
    QLabel* where = theme::heading(windowTitle(), this);
    if (m_continue)
        theme::frame(this, where, m_layout, {m_continue, m_exit});
    else
        theme::frame(this, where, m_layout, {m_exit});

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
    // Moving the controls onto the page reorders the keyboard's round; it
    // goes through the buttons as they stand: "Continue", then "Exit".
    if (m_continue)
        setTabOrder(m_continue, m_exit);
}

}  // namespace kelvo
