#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QListWidget;

namespace kelvo::test {

// The one way GUI tests reach a screen's controls by name.

// The control `name` of class `type` on `screen`. A missing control (or one of
// another class) stops the test program at once with a message that names the
// control, the class asked for and the screen: QtTest cannot end a test
// function from inside a helper that returns a value, and a null pointer handed
// back would crash later, far from the cause.
QWidget* findControl(const QWidget* screen, const QString& name, const QMetaObject& type);

template <typename T>
T* find(const QWidget* screen, const QString& name) {
    return static_cast<T*>(findControl(screen, name, T::staticMetaObject));
}

// Clicks the button `name` at its centre, sent to the button itself: the rule
// behind it runs whether or not the screen is on show.
void click(const QWidget* screen, const QString& name);

// Clicks the button `name` where a mouse would: at its centre, through its
// window (clickAt), so a button covered by another widget never gets the click.
// A button that is not shown fails the test, naming it and the screen.
void realClick(const QWidget* screen, const QString& name);

// The texts and the tick states of a list's lines, from the top.
QStringList texts(const QListWidget* list);
QList<bool> ticks(const QListWidget* list);

}  // namespace kelvo::test
