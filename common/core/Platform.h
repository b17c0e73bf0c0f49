#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

// The outside world reaches the rules only through these small interfaces, so a
// test can stand in for the clock, the user's answers, the desktop and the exit.
namespace kelvo {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Shown while the program waits its turn behind another workstation: after a
// moment, a notice with a Cancel button. Asked between tries with the time
// waited so far; false once the person has cancelled. Gone with the object.
class WaitNotice {
public:
    // Nothing is shown for a wait shorter than this: most waits end unseen.
    static constexpr qint64 kShowAfterMs = 1000;
    virtual ~WaitNotice() = default;
    virtual bool keepWaiting(qint64 waitedMs) = 0;
};

// Message boxes, questions and input boxes. The real one shows dialogs; the test
// one answers from a queue and records every text shown.
class Prompter {
public:
    // The title of every box that does not name its own.
    static QString programTitle() { return QStringLiteral("Kelvo"); }

    virtual ~Prompter() = default;
    virtual void message(const QString& text) = 0;
    // A Yes/No question with a title of its own.
    virtual bool yesNo(const QString& title, const QString& text) = 0;
    // A Yes/No question under the program's title.
    bool yesNo(const QString& text) { return yesNo(programTitle(), text); }
    virtual bool okCancel(const QString& text) = 0;
    // An input box with a title of its own. Returns false when it was cancelled.
    virtual bool input(const QString& title, const QString& prompt, const QString& initial, QString& answer) = 0;
    // An input box under the program's title.
    bool input(const QString& prompt, const QString& initial, QString& answer) {
        return input(programTitle(), prompt, initial, answer);
    }
    virtual void beep() = 0;
    virtual std::unique_ptr<WaitNotice> waitNotice(const QString& text) = 0;
};

enum class WindowState { Normal = 1, Minimised = 2, Maximised = 3 };

// Hands a file or a "mailto:" address to the program the desktop associates
// with it. Callers tell apart only kNotFound; every other result is success.
class ShellOpener {
public:
    static constexpr int kNotFound = 2;
    virtual ~ShellOpener() = default;
    virtual int open(const QString& target, WindowState state) = 0;
    // Whether the desktop has a program for a "mailto:" address, asked before
    // anything is done that the mail is meant to follow. Where the desktop
    // cannot be asked, true: open() then tells.
    virtual bool hasMailProgram() = 0;
};

// Ending the program is one call the application turns into an exit. A stop
// on a fatal condition ends with kFailed, so that a login script or a
// monitoring tool can tell it from the user's own Quit.
class ProgramEnd {
public:
    static constexpr int kNormal = 0;
    static constexpr int kFailed = 1;
    virtual ~ProgramEnd() = default;
    virtual void end(int exitCode = kNormal) = 0;
};

}  // namespace kelvo
