#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

#include "Navigator.h"
#include "core/Platform.h"

namespace kelvo::test {

class FixedClock final : public Clock {
public:
    explicit FixedClock(const QDateTime& now) : m_now(now) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

// Answers questions from a queue and records every text shown. A question with
// no queued answer is recorded in `unexpected` and answered No / Cancel.
class TestPrompter final : public Prompter {
public:
    void message(const QString& text) override;
    using Prompter::yesNo;
    bool yesNo(const QString& title, const QString& text) override;
    bool okCancel(const QString& text) override;
    using Prompter::input;
    bool input(const QString& title, const QString& prompt, const QString& initial, QString& answer) override;
    void beep() override { ++beeps; }
    std::unique_ptr<WaitNotice> waitNotice(const QString& text) override;

    void answerYes(bool yes) { m_answers.append({yes, QString()}); }
    void answerInput(const QString& text, bool ok = true) { m_answers.append({ok, text}); }

    QStringList messages;  // every message box text, in order
    QStringList questions;
    QStringList questionTitles;  // the title of every Yes/No question, in order
    QStringList inputTitles;     // the title of every input box, in order
    QStringList unexpected;
    int beeps = 0;
    QStringList waitNotices;  // the text of every wait notice that showed
    bool waitNoticeShowing = false;
    QStringList messagesOverWaitNotice;  // message box texts shown while a wait notice still showed
    qint64 cancelWaitAfterMs = -1;       // the person presses Cancel once a wait has lasted this long

private:
    struct Answer {
        bool yes;
        QString text;
    };
    bool next(const QString& asked, Answer& a);
    QList<Answer> m_answers;
};

class RecordingShell final : public ShellOpener {
public:
    int open(const QString& target, WindowState state) override {
        opened.append({target, state});
        if (failAll)
            return kNotFound;
        return results.value(target, 42);
    }
    bool hasMailProgram() override { return !failAll && !noMailProgram; }
    QList<QPair<QString, WindowState>> opened;
    QHash<QString, int> results;  // target -> result; 42 (started) by default
    bool failAll = false;         // every target "not found"
    bool noMailProgram = false;   // asked first, the desktop has no mail program
};

class RecordingEnd final : public ProgramEnd {
public:
    void end(int exitCode) override {
        ++count;
        codes.append(exitCode);
    }
    int count = 0;
    QList<int> codes;  // the exit code of every end, in order
};

class TestNavigator final : public Navigator {
public:
    bool isAvailable(Screen screen) const override { return available.contains(screen); }
    void open(Screen screen, QWidget*) override { opened.append(screen); }
    QSet<Screen> available;
    QList<Screen> opened;
};

}  // namespace kelvo::test
