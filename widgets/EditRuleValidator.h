#pragma once

#include <QValidator>

#include <functional>

class QLineEdit;

namespace kelvo {

// Lets a rule decide every edit of a text box, typed or pasted: given the text
// before the edit, the text after it and the cursor, the rule returns the text
// the box keeps (and may move the cursor). The box never refuses an edit
// outright; what the rule drops is simply not taken.
class EditRuleValidator final : public QValidator {
public:
    using Rule = std::function<QString(const QString& before, const QString& after, int& cursor)>;

    EditRuleValidator(QLineEdit* box, Rule rule);
    State validate(QString& input, int& pos) const override;

private:
    Rule m_rule;
    QString m_before;
};

}  // namespace kelvo
