/*
 * Answers the program's questions from a queue filled beforehand, so a test can run with nobody at
 * the screen, and records what was asked. Yes/No, OK/Cancel and input questions all draw through
 * next from one shared queue, so answers must be queued in the order of the questions. Wait
 * notices and message share waitNoticeShowing.
 */
#include "Fakes.h"

namespace kelvo::test {

void TestPrompter::message(const QString& text) {
    messages.append(text);
    if (waitNoticeShowing)
        messagesOverWaitNotice.append(text);
}

namespace {

class TestWaitNotice final : public WaitNotice {
public:
    TestWaitNotice(TestPrompter& owner, QString text) : m_owner(owner), m_text(std::move(text)) {}
    // A notice that never showed leaves the flag alone, since it never set it.
    ~TestWaitNotice() override {
        if (m_shown)
            m_owner.waitNoticeShowing = false;
    }
    bool keepWaiting(qint64 waitedMs) override {
        if (!m_shown && waitedMs >= kShowAfterMs) {
            m_shown = true;
            m_owner.waitNotices.append(m_text);
            m_owner.waitNoticeShowing = true;
        }
        // With cancelWaitAfterMs at 500, a wait of 499 ms goes on and one of 500 ms stops; a
        // negative value never cancels.
        return m_owner.cancelWaitAfterMs < 0 || waitedMs < m_owner.cancelWaitAfterMs;
    }

private:
    TestPrompter& m_owner;
    QString m_text;
    bool m_shown = false;
};

}  // namespace

std::unique_ptr<WaitNotice> TestPrompter::waitNotice(const QString& text) {
    return std::make_unique<TestWaitNotice>(*this, text);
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
