#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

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

// Message boxes, questions and input boxes. The real one shows dialogs; the test
// one answers from a queue and records every text shown.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void message(const QString& text) = 0;
    virtual bool yesNo(const QString& text) = 0;
    virtual bool okCancel(const QString& text) = 0;
    // Returns false when the box was cancelled.
    virtual bool input(const QString& prompt, const QString& initial, QString& answer) = 0;
    virtual void beep() = 0;
};

enum class WindowState { Normal = 1, Minimised = 2, Maximised = 3 };

// Hands a file or a "mailto:" address to the program the desktop associates
// with it. Callers tell apart only kNotFound; every other result is success.
class ShellOpener {
public:
    static constexpr int kNotFound = 2;
    virtual ~ShellOpener() = default;
    virtual int open(const QString& target, WindowState state) = 0;
};

// Ending the program is one call the application turns into an exit.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void end() = 0;
};

}  // namespace kelvo
