#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>

namespace kelvo {

// A drop-down list without free typing that chooses by the name being typed,
// spaces included. Typing "Lab One" chooses "Lab One": while a name is being
// typed the space belongs to it, as in the lists people know, and opens the
// list only when nothing was typed in the last second. Alt+Down and F4 open
// it as ever.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    // How long after a key the next one still adds to the name being typed.
    static constexpr qint64 kTypingMs = 1000;

    explicit DropDown(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Adds the text to the name being typed and chooses the first entry that
    // begins with it, as a choice from the list would.
    void typed(const QString& text);

    QString m_typedName;
    QElapsedTimer m_sinceKey;
};

}  // namespace kelvo
