#include "RealInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QWindow>

namespace kelvo::test {

namespace {

QWindow* windowOf(QWidget* w) {
    QWidget* top = w->window();
    return top->windowHandle();
}

void clickInWindow(QWidget* w, QPoint local) {
    QWindow* window = windowOf(w);
    const QPoint global = w->mapToGlobal(local);
    const QPoint inWindow = window->mapFromGlobal(global);
    QTest::mouseMove(window, inWindow);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
}

}  // namespace

void clickAt(QWidget* control, QPoint local) {
    if (local == QPoint(-1, -1))
        local = control->rect().center();
    clickInWindow(control, local);
}

bool openDropDown(QComboBox* combo) {
    clickAt(combo);
    QAbstractItemView* view = combo->view();
    return QTest::qWaitFor([view] { return view->isVisible(); }, 2000);
}

bool chooseInDropDown(QComboBox* combo, const QString& text) {
    if (!openDropDown(combo))
        return false;
    QAbstractItemView* view = combo->view();
    const int row = combo->findText(text, Qt::MatchExactly);
    if (row < 0)
        return false;
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    // An open list ignores a release that comes at once after the press that
    // opened it, as a person's double click would.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    clickInWindow(view->viewport(), view->visualRect(index).center());
    // A list that closed before the click (its window made inactive meanwhile)
    // chose nothing, and the click went to whatever lay beneath: what counts
    // is the entry the drop-down shows afterwards.
    return QTest::qWaitFor([view] { return !view->isVisible(); }, 2000) && combo->currentText() == text;
}

void clickCheckBox(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.font = list->font();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    clickInWindow(list->viewport(), box.center());
}

bool clickDateIn(QCalendarWidget* calendar, const QDate& date) {
    if (calendar->monthShown() != date.month() || calendar->yearShown() != date.year())
        return false;
    auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!view)
        return false;
    // The grid starts with the end of the month before; the day counts from the month's "1".
    QModelIndex cell;
    bool inMonth = false;
    for (int r = 0; r < view->model()->rowCount() && !cell.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount() && !cell.isValid(); ++c) {
            const QModelIndex i = view->model()->index(r, c);
            const QString text = i.data().toString();
            inMonth = inMonth || text == u"1";
            if (inMonth && text == QString::number(date.day()))
                cell = i;
        }
    if (!cell.isValid())
        return false;
    clickInWindow(view->viewport(), view->visualRect(cell).center());
    return true;
}

void clickCloseBox(QWidget* window) {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(window, &event);
}

void pressKey(int key) {
    // A window system that hands the focus back asynchronously (Windows, a
    // moment after a list closes) may have no window active yet: a key
    // pressed then would go nowhere.
    (void)QTest::qWaitFor(
        [] {
            return QApplication::activePopupWidget() || QApplication::focusWidget() || QApplication::activeWindow();
        },
        2000);
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    QWindow* window = windowOf(target);
    QTest::keyClick(window, static_cast<Qt::Key>(key));
}

}  // namespace kelvo::test
