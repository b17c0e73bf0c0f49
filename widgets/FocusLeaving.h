#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace kelvo {

// Watches controls for the keyboard focus leaving them for another control of
// the same window, where a screen checks what was typed and may refuse to let
// the focus go. Another window (a message box among them) or a popup (a
// calendar's or a drop-down's) taking the focus is no leaving. The focus has
// already moved on when the check runs: QApplication::focusWidget() is where
// it went.
class FocusLeaving final : public QObject {
public:
    // Gets the control the focus left; true keeps the event from the control.
    using Check = std::function<bool(QWidget* left)>;

    FocusLeaving(QObject* parent, Check check);
    void watch(QWidget* control);

    // Puts the focus back into `control` once the focus change under way is
    // over: the control that loses the focus hears of it before the move is done.
    static void takeBack(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Check m_check;
};

}  // namespace kelvo
