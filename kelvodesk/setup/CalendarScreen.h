#pragma once

#include "ScreenBase.h"

class QDateEdit;
class QListWidget;

namespace kelvo {

struct AppContext;

// The calendar screen: the first and last day of the school year and the
// inactive dates, kept sorted as text like the file.
class CalendarScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit CalendarScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A day picker lost the focus: the dates out of order are said.
    bool focusLeft(QWidget* left);
    void load();
    void addDate();
    void removeSelected();
    void makeWeekendsInactive();
    void clearAll();
    void save();
    void leave();
    QStringList listed() const;
    void setListed(const QStringList& dates);
    bool datesInOrder() const;

    AppContext& m_ctx;
    QDateEdit* m_first;
    QDateEdit* m_last;
    QDateEdit* m_add;
    QListWidget* m_list;
    bool m_warning = false;
    bool m_leaving = false;
};

}  // namespace kelvo
