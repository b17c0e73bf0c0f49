#include "AccessibleNames.h"

#include <QCalendarWidget>
#include <QLabel>

namespace kelvo {

namespace {

void nameChild(QCalendarWidget* calendar, const char* objectName, const QString& name) {
    if (auto* part = calendar->findChild<QWidget*>(QLatin1String(objectName)))
        part->setAccessibleName(name);
}

}  // namespace

void nameCalendarParts(QCalendarWidget* calendar, const QString& name) {
    calendar->setAccessibleName(name);
    // The grid takes the keyboard focus for the calendar, so it carries the same name.
    nameChild(calendar, "qt_calendar_calendarview", name);
    nameChild(calendar, "qt_calendar_prevmonth", QStringLiteral("Previous month"));
    nameChild(calendar, "qt_calendar_nextmonth", QStringLiteral("Next month"));
    // The month and year buttons are named by their text, the month and year shown.
    nameChild(calendar, "qt_calendar_yearedit", QStringLiteral("Year"));
}

QString nameFromCaption(const QString& caption) {
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" stands for one "&"; a single "&" only marks the mnemonic.
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != u'&') {
                name += caption[i];
                continue;
            }
        }
        name += caption[i];
    }
    name = name.simplified();
    while (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void chainTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* before = nullptr;
    for (QWidget* w : controls) {
        if (before)
            QWidget::setTabOrder(before, w);
        before = w;
    }
}

void nameByLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    control->setAccessibleName(nameFromCaption(label->text()));
}

}  // namespace kelvo
