/*
 * Returns a save path from a one-shot answer slot when it is filled, and otherwise from a modal
 * file dialog.
 */
#include "SaveFileChooser.h"

#include <QFileDialog>

#include <utility>

namespace kelvo::SaveFileChooser {

namespace {

std::optional<QString>& nextAnswer() {
    static std::optional<QString> answer;
    return answer;
}

}  // namespace

void setNextAnswer(std::optional<QString> path) {
    nextAnswer() = std::move(path);
}

QString ask(QWidget* parent, const QString& title, const QString& suggestedPath, const QString& filter,
            const QString& suffix) {
    // The exchange empties the slot as it reads it, so an answer serves one call. An empty string
    // still counts as an answer, because the test is on the optional, not on the text.
    if (std::optional<QString> answer = std::exchange(nextAnswer(), std::nullopt))
        return *answer;
    QFileDialog dialog(parent, title, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace kelvo::SaveFileChooser
