#include "Accessibility.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTest>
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

namespace {

QRect onScreen(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Each one's middle lies within the other's height: side by side on a line.
bool sameRow(const QRect& a, const QRect& b) {
    return a.top() <= b.center().y() && b.center().y() <= a.bottom() && b.top() <= a.center().y() &&
           a.center().y() <= b.bottom();
}

QString shortName(const QWidget* w) {
    return w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
}

bool takesTab(const QWidget* w, const QWidget* screen) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
           w->window() == screen->window();
}

}  // namespace

TabWalk walkTab(QWidget* screen, const std::function<bool()>& refused) {
    TabWalk walk;
    // The walk starts where reading starts: the control nearest the top, then the left.
    QWidget* first = nullptr;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!takesTab(w, screen))
            continue;
        const QRect r = onScreen(w);
        if (!first || r.top() < onScreen(first).top() ||
            (r.top() == onScreen(first).top() && r.left() < onScreen(first).left()))
            first = w;
    }
    if (!first) {
        walk.problems << QStringLiteral("no control takes the keyboard");
        return walk;
    }
    first->setFocus(Qt::TabFocusReason);
    first = QApplication::focusWidget();
    QList<QWidget*> met{first};
    walk.visited << shortName(first);
    bool closed = false;
    int staying = 0;
    for (int step = 0; step < 200; ++step) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(screen->windowHandle(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // A date box walks its month, day and year before Tab leaves it.
        if (now && now == before && qobject_cast<QAbstractSpinBox*>(now) && ++staying < 4)
            continue;
        staying = 0;
        // The only control of a screen keeps the keyboard: the round is closed.
        if (now == first && before == first && met.size() == 1) {
            closed = true;
            break;
        }
        if (!now || now == before) {
            // A box may refuse what it holds and keep the keyboard until it is
            // put right; the screen said so, which is no fault of the order.
            if (!(refused && refused()))
                walk.problems << QStringLiteral("Tab stays in %1").arg(shortName(before));
            return walk;
        }
        if (now == first) {
            closed = true;
            break;
        }
        if (met.contains(now)) {
            walk.problems << QStringLiteral("%1 is met twice").arg(shortName(now));
            return walk;
        }
        const QRect a = onScreen(before);
        const QRect b = onScreen(now);
        if (b.bottom() < a.top())
            walk.problems << QStringLiteral("%1 goes up to %2").arg(shortName(before), shortName(now));
        else if (sameRow(a, b) && b.right() < a.left())
            walk.problems << QStringLiteral("%1 goes left to %2").arg(shortName(before), shortName(now));
        met << now;
        walk.visited << shortName(now);
    }
    if (!closed)
        walk.problems << QStringLiteral("the round never closes");
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!takesTab(w, screen) || met.contains(w))
            continue;
        walk.problems << QStringLiteral("Tab never reaches %1").arg(shortName(w));
    }
    return walk;
}

}  // namespace kelvo::test
