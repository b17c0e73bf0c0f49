#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kelvo::test {

ModalDriver::ModalDriver() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

ModalDriver& ModalDriver::then(Step step) {
    m_steps.append(std::move(step));
    return *this;
}

void ModalDriver::poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        return;
    // A step that failed leaves its dialog open, and the test would wait on
    // it until it is killed: the dialog is closed, so the failure is told.
    if (QTest::currentTestFailed()) {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
        return;
    }
    if (w == m_last.data()) {
        constexpr qint64 kLeftOpenMs = 30000;
        if (m_sinceStep.isValid() && m_sinceStep.elapsed() > kLeftOpenMs) {
            QTest::qFail("a dialog stayed open long after its step", __FILE__, __LINE__);
            m_sinceStep.invalidate();
        }
        return;
    }
    if (m_steps.isEmpty())
        return;
    m_last = w;
    ++m_handled;
    m_steps.takeFirst()(w);
    m_sinceStep.start();
}

namespace {

void click(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

void type(QWidget* dialog, const char* field, const QString& text) {
    auto* f = dialog->findChild<QLineEdit*>(QLatin1String(field));
    QVERIFY2(f, field);
    f->clear();
    QTest::keyClicks(f, text);
}

}  // namespace

ModalDriver::Step typePassword(const QString& text) {
    return [text](QWidget* w) {
        type(w, "txtPassword", text);
        click(w, "cmdOK");
    };
}

ModalDriver::Step cancelDialog() {
    return [](QWidget* w) { click(w, "cmdCancel"); };
}

ModalDriver::Step fillChangePassword(const QString& old, const QString& next, const QString& confirm) {
    return [=](QWidget* w) {
        type(w, "txtOld", old);
        type(w, "txtNew", next);
        type(w, "txtConfirm", confirm);
        click(w, "cmdOK");
        // Accepted: the dialog now shows only its success text and second "OK".
        // Refused: it stays open with its fields, and is cancelled.
        auto* done = w->findChild<QPushButton*>(QStringLiteral("cmdDone"));
        click(w, done && done->isVisible() ? "cmdDone" : "cmdCancel");
    };
}

}  // namespace kelvo::test
