#include "DropDown.h"

#include <QKeyEvent>

#include <algorithm>

namespace kelvo {

DropDown::DropDown(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void DropDown::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const bool typing = m_sinceKey.isValid() && !m_sinceKey.hasExpired(kTypingMs) && !m_typedName.isEmpty();
    if (isEditable() || !plain || text.isEmpty() || !text.front().isPrint() ||
        (event->key() == Qt::Key_Space && !typing)) {
        // Not part of a name: arrows, Enter, Alt+Down, a space after a pause.
        m_typedName.clear();
        QComboBox::keyPressEvent(event);
        return;
    }
    if (!typing)
        m_typedName.clear();
    m_sinceKey.start();
    typed(text);
    event->accept();
}

void DropDown::focusOutEvent(QFocusEvent* event) {
    m_typedName.clear();
    QComboBox::focusOutEvent(event);
}

void DropDown::typed(const QString& text) {
    const int rows = count();
    if (rows == 0)
        return;
    const QString before = m_typedName;
    m_typedName += text;
    // The same letter again moves on to the next entry that begins with it;
    // a longer name stays on the current entry while that still matches.
    const bool repeated = m_typedName.size() > 1 && m_typedName.count(m_typedName.front()) == m_typedName.size();
    const QString wanted = repeated ? m_typedName.left(1) : m_typedName;
    const int current = currentIndex();
    const int first = (repeated || before.isEmpty()) ? current + 1 : std::max(current, 0);
    for (int step = 0; step < rows; ++step) {
        const int row = (first + step) % rows;
        if (!itemText(row).startsWith(wanted, Qt::CaseInsensitive))
            continue;
        if (row != current) {
            setCurrentIndex(row);
            emit activated(row);
            emit textActivated(itemText(row));
        }
        return;
    }
}

}  // namespace kelvo
