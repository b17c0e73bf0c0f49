#include "EnterPresses.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace kelvo {

namespace {

class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        // Held down, the key presses once, as a click does.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

}  // namespace

void enterPressesButtons(QWidget* window) {
    // One filter per window, found again when the window is walked a second time.
    const QString name = QStringLiteral("kelvoEnterPresses");
    QObject* filter = window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new EnterPresses(window);
        filter->setObjectName(name);
    }
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        b->removeEventFilter(filter);
        b->installEventFilter(filter);
    }
}

}  // namespace kelvo
