#include "AdminLabelDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppContext.h"
#include "Controls.h"
#include "ScreenFill.h"
#include "Theme.h"
#include "users/Roster.h"

namespace kelvo {

namespace {

constexpr int kMaxLabelLength = 30;

QStringList rosterNames(AppContext& ctx) {
    QStringList lines;
    if (const QString error = Roster::load(ctx.dir, lines); !error.isEmpty()) {
        ctx.prompter.message(error);
        return {};
    }
    return Roster::signInNames(lines);
}

}  // namespace

AdminLabelDialog::AdminLabelDialog(AppContext& ctx, const QString& currentLabel, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_combo(new QComboBox(this)), m_ok(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("AdminLabel"));
    setWindowTitle(QStringLiteral("Administrator Scheduled Times Label:"));
    setModal(true);

    auto* text = new QLabel(QStringLiteral("Type the message you want to appear for your reserved times (Ex: STAFF "
                                           "TRAINING) or select a user's name to schedule time for them:"),
                            this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);

    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(true);
    // Enter must not add the typed label to the list of users, and a label
    // typed as the start of a user's name must not turn into that name.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr);
    // Its name for a screen reader: on Windows an editable drop-down is
    // announced by its label, not by the text typed in it.
    text->setBuddy(m_combo);
    m_combo->addItems(rosterNames(ctx));
    m_combo->setEditText(currentLabel);

    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);

    auto* buttons = theme::buttonRow({m_ok});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_combo);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_ok, &QPushButton::clicked, this, &AdminLabelDialog::accept);
}

void AdminLabelDialog::accept() {
    const QString text = m_combo->currentText();
    if (text.trimmed().isEmpty())
        return;
    if (text.contains(u'.')) {
        m_ctx.prompter.message(QStringLiteral("Label cannot contain periods (.)"));
        return;
    }
    if (text.size() > kMaxLabelLength) {
        m_ctx.prompter.message(QStringLiteral("Limit for label is 30 characters."));
        return;
    }
    // A day file line that begins with "?" is read back as an activity, so
    // such a holder would vanish and shift the blocks after it.
    if (text.trimmed().startsWith(u'?')) {
        m_ctx.prompter.message(QStringLiteral("A label cannot begin with a question mark (?)."));
        return;
    }
    m_label = text;
    QDialog::accept();
}

void AdminLabelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

std::optional<QString> AdminLabelDialog::ask(AppContext& ctx, const QString& currentLabel, QWidget* parent) {
    AdminLabelDialog dialog(ctx, currentLabel, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.label();
}

}  // namespace kelvo
