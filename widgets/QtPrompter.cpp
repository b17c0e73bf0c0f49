#include "QtPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace kelvo {

namespace {

const QString kBoxTitle = QStringLiteral("Kelvo");

QWidget* owner() {
    return QApplication::activeWindow();
}

}  // namespace

void QtPrompter::message(const QString& text) {
    QMessageBox::information(owner(), kBoxTitle, text, QMessageBox::Ok);
}

bool QtPrompter::yesNo(const QString& text) {
    return QMessageBox::question(owner(), kBoxTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool QtPrompter::okCancel(const QString& text) {
    return QMessageBox::question(owner(), kBoxTitle, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtPrompter::input(const QString& prompt, const QString& initial, QString& answer) {
    bool ok = false;
    answer = QInputDialog::getText(owner(), kBoxTitle, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        answer.clear();
    return ok;
}

void QtPrompter::beep() {
    QApplication::beep();
}

}  // namespace kelvo
