#include "Fakes.h"

namespace kelvo::test {

void TestPrompter::message(const QString& text) {
    messages.append(text);
}

bool TestPrompter::next(const QString& asked, Answer& a) {
    questions.append(asked);
    if (m_answers.isEmpty()) {
        unexpected.append(asked);
        return false;
    }
    a = m_answers.takeFirst();
    return true;
}

bool TestPrompter::yesNo(const QString& title, const QString& text) {
    questionTitles.append(title);
    Answer a;
    return next(text, a) && a.yes;
}

bool TestPrompter::okCancel(const QString& text) {
    Answer a;
    return next(text, a) && a.yes;
}

bool TestPrompter::input(const QString& title, const QString& prompt, const QString&, QString& answer) {
    inputTitles.append(title);
    Answer a;
    if (!next(prompt, a) || !a.yes) {
        answer.clear();
        return false;
    }
    answer = a.text;
    return true;
}

}  // namespace kelvo::test
