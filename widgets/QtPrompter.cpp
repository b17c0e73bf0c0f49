/*
 * Asks and tells the user things through modal Qt boxes placed over the active window, and
 * supplies a notice for long waits. The boxes return once answered, whereas the wait notice is
 * driven by its caller, who calls keepWaiting between tries and stops when it returns false.
 */
#include "QtPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>

namespace kelvo {

namespace {

QWidget* owner() {
    return QApplication::activeWindow();
}

// A busy bar with Cancel, modal, so that nothing else on the screen can be
// started while the wait goes on; events are handled between tries so the
// window stays alive and Cancel can be pressed.
class QtWaitNotice final : public WaitNotice {
public:
    explicit QtWaitNotice(QString text) : m_text(std::move(text)) {}
    ~QtWaitNotice() override { delete m_dialog; }

    bool keepWaiting(qint64 waitedMs) override {
        // Short waits show nothing: until kShowAfterMs has passed no dialog exists and the answer
        // is simply to go on.
        if (!m_dialog && waitedMs >= kShowAfterMs) {
            // A range of 0 to 0 makes the bar a busy indicator without a percentage.
            m_dialog = new QProgressDialog(m_text, QStringLiteral("Cancel"), 0, 0, owner());
            m_dialog->setObjectName(QStringLiteral("waitNotice"));
            m_dialog->setWindowTitle(Prompter::programTitle());
            m_dialog->setWindowModality(Qt::ApplicationModal);
            // The delay has already been served above, so the dialog adds none of its own.
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
            m_dialog->show();
        }
        if (!m_dialog)
            return true;
        // Handles pending events for at most about 5 ms, so a press on Cancel is noticed before
        // the check below without holding up the next try.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !m_dialog->wasCanceled();
    }

private:
    QString m_text;
    // The active window may own the dialog and delete it first; the guarded pointer then turns
    // null, so the destructor does not delete it twice.
    QPointer<QProgressDialog> m_dialog;
};

}  // namespace

void QtPrompter::message(const QString& text) {
    QMessageBox::information(owner(), programTitle(), text, QMessageBox::Ok);
}

bool QtPrompter::yesNo(const QString& title, const QString& text) {
    return QMessageBox::question(owner(), title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool QtPrompter::okCancel(const QString& text) {
    return QMessageBox::question(owner(), programTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtPrompter::input(const QString& title, const QString& prompt, const QString& initial, QString& answer) {
    bool ok = false;
    answer = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, initial, &ok);
    // An accepted answer may be empty too, so only the return value tells it from a cancelled box.
    if (!ok)
        answer.clear();
    return ok;
}

void QtPrompter::beep() {
    QApplication::beep();
}

std::unique_ptr<WaitNotice> QtPrompter::waitNotice(const QString& text) {
    return std::make_unique<QtWaitNotice>(text);
}

}  // namespace kelvo
