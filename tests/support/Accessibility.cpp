#include "Accessibility.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QWidget>

namespace kelvo::test {

namespace {

bool takesFocus(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) || (w->focusPolicy() & Qt::ClickFocus);
}

// A spin box's or an editable drop-down's own text field: the owner is what a
// screen reader announces.
bool partOfOwner(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// What a screen reader is told. A label's buddy counts only where this name
// carries it: for a line edit it does, for a list or a table it does not.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString describe(const QWidget* w, const QWidget* screen) {
    QString name = w->objectName();
    if (name.isEmpty())
        name = QStringLiteral("(no object name)");
    const QPoint at = w->mapTo(screen->window(), QPoint(0, 0));
    return QStringLiteral("%1 %2 at %3,%4")
        .arg(QLatin1String(w->metaObject()->className()), name)
        .arg(at.x())
        .arg(at.y());
}

}  // namespace

QStringList unnamedControls(QWidget* screen) {
    QStringList out;
    QList<QWidget*> all = screen->findChildren<QWidget*>();
    all.prepend(screen);
    for (QWidget* w : all) {
        if (!w->isVisible() || !w->isEnabled() || !takesFocus(w) || partOfOwner(w, screen))
            continue;
        // A drop-down's open list is a window of its own, not part of this screen.
        if (w->window() != screen->window())
            continue;
        if (accessibleName(w).isEmpty())
            out << describe(w, screen);
    }
    return out;
}

}  // namespace kelvo::test
