#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QRadioButton;

namespace kelvo {

class Prompter;

// Shown when Kelvodesk starts with no data folder chosen and cannot keep the
// school's data beside itself (installed under /usr, or in a folder the user
// cannot write). The administrator creates a new school in a folder of their
// choice or picks an existing school's folder; the choice becomes this user's
// setting. Nothing is written in the program's own folders.
class FirstRunDialog : public QDialog {
    Q_OBJECT
public:
    FirstRunDialog(Prompter& prompter, const QStringList& programFolders, QWidget* parent = nullptr);

    // The folder chosen, once the dialog was accepted.
    const QString& folder() const { return m_chosen; }

private:
    void browse();
    void choose();

    Prompter& m_prompter;
    QStringList m_programFolders;
    QRadioButton* m_new;
    QRadioButton* m_existing;
    QLineEdit* m_folder;
    QString m_chosen;
};

}  // namespace kelvo
