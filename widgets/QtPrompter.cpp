#include "QtPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace kelvo {

namespace {

QWidget* owner() {
    return QApplication::activeWindow();
}

}  // namespace

void QtPrompter::message(const QString& text) {
    QMessageBox::information(owner(), programTitle(), text, QMessageBox::Ok);
}

bool QtPrompter::yesNo(const QString& title, const QString& text) {
    return QMessageBox::question(owner(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtPrompter::okCancel(const QString& text) {
    return QMessageBox::question(owner(), programTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtPrompter::input(const QString& title, const QString& prompt, const QString& initial, QString& answer) {
    bool ok = false;
    answer = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        answer.clear();
    return ok;
}

void QtPrompter::beep() {
    QApplication::beep();
}

}  // namespace kelvo
