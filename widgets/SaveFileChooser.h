#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kelvo {

// The platform's save-file dialog, for a file the user keeps outside the data
// directory. A test sets the next answer instead of a person choosing.
namespace SaveFileChooser {

// The chosen path, with `suffix` added when the name typed has none; empty
// when the user cancelled.
QString ask(QWidget* parent, const QString& title, const QString& suggestedPath, const QString& filter,
            const QString& suffix);

// The answer the next ask() gives without showing a dialog (an empty string
// is a cancel); nothing shows the dialog again.
void setNextAnswer(std::optional<QString> path);

}  // namespace SaveFileChooser

}  // namespace kelvo
