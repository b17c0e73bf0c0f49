#include "DatePickerKeys.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace kelvo {

namespace {

class CalendarKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* picker = qobject_cast<QDateTimeEdit*>(watched);
        if (!picker || !picker->calendarPopup() || picker->isReadOnly() || !picker->isEnabled())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool opens = (key->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
                           ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && mods == Qt::AltModifier);
        if (!opens)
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

void openCalendarByKeys(QDateTimeEdit* picker) {
    picker->installEventFilter(new CalendarKeys(picker));
}

}  // namespace kelvo
