#include "Reachability.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace kelvo::test {

namespace {

bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// True when a control of the screen holds `w`: then `w` is a part of it.
bool insideAnotherControl(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (isControl(p))
            return true;
    return false;
}

QString describe(const QWidget* w) {
    if (!w)
        return QStringLiteral("nothing");
    QString name = w->objectName();
    if (name.isEmpty())
        name = QStringLiteral("(unnamed)");
    return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), name);
}

}  // namespace

QPoint centreOf(const QWidget* control) {
    return control->mapToGlobal(control->rect().center());
}

QStringList unreachableControls(QWidget* screen) {
    QStringList out;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!isControl(w) || !w->isVisible() || !w->isEnabled() || insideAnotherControl(w, screen))
            continue;
        // A control in another window (a drop-down's open list) is not on this screen.
        if (w->window() != screen->window())
            continue;
        // The window's own hit test, which a click at that point goes through.
        // (The test platform's screen may be smaller than the window, so the
        // search is not left to the screen.)
        QWidget* top = w->window();
        const QPoint inWindow = top->mapFromGlobal(centreOf(w));
        if (!top->rect().contains(inWindow)) {
            out << QStringLiteral("%1 lies outside its window").arg(describe(w));
            continue;
        }
        QWidget* hit = top->childAt(inWindow);
        if (!hit)
            hit = top;
        if (hit != w && !w->isAncestorOf(hit))
            out << QStringLiteral("%1 is covered by %2").arg(describe(w), describe(hit));
    }
    return out;
}

}  // namespace kelvo::test
