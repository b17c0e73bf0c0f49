#include "DatePickerKeys.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace kelvo {

namespace {

class PickerKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* picker = qobject_cast<QDateTimeEdit*>(watched);
        if (!picker || !picker->isEnabled())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
            // From its last part forward, or its first back, the picker hands
            // the keyboard on as any control does.
            const bool forward = key->key() == Qt::Key_Tab && mods == Qt::NoModifier;
            picker->setCurrentSectionIndex(forward ? picker->sectionCount() - 1 : 0);
            return false;
        }
        const bool opens = (key->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
                           ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && mods == Qt::AltModifier);
        if (!opens || !picker->calendarPopup() || picker->isReadOnly())
            return false;
        open(picker);
        return true;
    }

private:
    // The picker opens its calendar from a press on its arrow and has no other
    // way in; the press is made where the style draws that arrow.
    static void open(QDateTimeEdit* picker) {
        QStyleOptionComboBox option;
        option.initFrom(picker);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint at =
            picker->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker)
                .center();
        QMouseEvent press(QEvent::MouseButtonPress, at, picker->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(picker, &press);
    }
};

}  // namespace

void datePickerKeys(QDateTimeEdit* picker) {
    picker->installEventFilter(new PickerKeys(picker));
}

}  // namespace kelvo
