/*
 * Finds a screen's widgets by object name for GUI tests, clicks them and reads lists back as plain
 * values. Both click functions look their button up through findControl, so a wrong name or class
 * ends the program before any click is sent. The list readers work on a list the caller already
 * holds.
 */
#include "ScreenDriver.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>

#include "RealInput.h"

namespace kelvo::test {

namespace {

QString describeScreen(const QWidget* screen) {
    const QString name = screen->objectName();
    return QLatin1String(screen->metaObject()->className()) +
           (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

}  // namespace

QWidget* findControl(const QWidget* screen, const QString& name, const QMetaObject& type) {
    // Serves only the failure message, which tells a widget of another class from none at all.
    QWidget* any = screen->findChild<QWidget*>(name);
    // Several widgets may share the name, so the first that casts to the type wins; a subclass
    // passes too.
    for (QWidget* w : screen->findChildren<QWidget*>(name))
        if (type.cast(w))
            return w;
    const QString problem =
        any ? QStringLiteral("is a %1, not a %2")
                  .arg(QLatin1String(any->metaObject()->className()), QLatin1String(type.className()))
            : QStringLiteral("(%1) is missing").arg(QLatin1String(type.className()));
    qFatal("control \"%s\" %s on screen %s", qPrintable(name), qPrintable(problem), qPrintable(describeScreen(screen)));
    return nullptr;
}

void click(const QWidget* screen, const QString& name) {
    QTest::mouseClick(find<QAbstractButton>(screen, name), Qt::LeftButton);
}

void realClick(const QWidget* screen, const QString& name) {
    auto* button = find<QAbstractButton>(screen, name);
    if (!button->isVisible()) {
        const QString message = QStringLiteral("button \"%1\" is not shown on screen %2: no mouse can click it")
                                    .arg(name, describeScreen(screen));
        // qFail records the failure but does not leave the function, so the return is what stops
        // the click.
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return;
    }
    clickAt(button);
}

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QList<bool> ticks(const QListWidget* list) {
    QList<bool> out;
    // A partly checked line reads as false.
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked);
    return out;
}

}  // namespace kelvo::test
