#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kelvo::test {

// Plays a script against the modal dialogs a screen opens with exec(): each
// step runs once on the next modal widget that appears. A dialog its step
// left open for long (keys lost on a busy machine, a refused entry) fails
// the test and is closed, so the test ends instead of waiting forever.
class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    ModalDriver();
    ModalDriver& then(Step step);
    bool finished() const { return m_steps.isEmpty(); }
    int handled() const { return m_handled; }

private:
    void poll();
    QTimer m_timer;
    QList<Step> m_steps;
    QPointer<QWidget> m_last;
    QElapsedTimer m_sinceStep;  // how long the last handled dialog has stayed open
    int m_handled = 0;
};

// Steps for the password prompt and the password-change dialog.
ModalDriver::Step typePassword(const QString& text);  // then "OK"
ModalDriver::Step cancelDialog();                     // "Cancel"
// Fills the three fields and presses "OK"; then the second "OK" when the change
// was accepted, or "Cancel" when it was refused.
ModalDriver::Step fillChangePassword(const QString& old, const QString& next, const QString& confirm);

}  // namespace kelvo::test
