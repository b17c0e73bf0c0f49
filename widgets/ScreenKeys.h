#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace kelvo {

// Esc and Enter for a whole screen, whichever of its controls has the focus.
//
// A window-wide QShortcut would also fire while a drop-down's list is open and
// take the key away from the list: Esc meant to close the list would end the
// program, Enter meant to choose an entry would sign in. Here the screen acts
// only on a key that no control used: an open list takes its own keys, and
// they never reach the screen.
class ScreenKeys final : public QObject {
    Q_OBJECT
public:
    // Both actions are optional; the filter belongs to the screen.
    static void install(QWidget* screen, std::function<void()> onEscape, std::function<void()> onEnter = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenKeys(QWidget* screen, std::function<void()> onEscape, std::function<void()> onEnter);

    QWidget* m_screen;
    std::function<void()> m_onEscape;
    std::function<void()> m_onEnter;
};

}  // namespace kelvo
