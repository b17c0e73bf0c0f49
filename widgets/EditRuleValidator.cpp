/*
 * Passes each edit of the box through the rule and hands back its result, while textChanged keeps
 * the remembered earlier text up to date.
 */
#include "EditRuleValidator.h"

#include <QLineEdit>

#include <utility>

namespace kelvo {

EditRuleValidator::EditRuleValidator(QLineEdit* box, Rule rule)
    : QValidator(box), m_rule(std::move(rule)), m_before(box->text()) {
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
}

QValidator::State EditRuleValidator::validate(QString& input, int& pos) const {
    input = m_rule(m_before, input, pos);
    return Acceptable;
}

}  // namespace kelvo
