#pragma once

#include <QList>

#include "ScreenBase.h"
#include "recurring/RecurringEditor.h"

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace kelvo {

struct AppContext;

// The full screen shared by the weekly and the rotating recurring schedule
// editors: one resource's recurring entries, one day type at a time. The
// rules live in RecurringEditor; this shows them and asks what they say.
// Every change is saved as it is made, so closing saves nothing.
class RecurringEditorScreen : public ScreenBase {
    Q_OBJECT
public:
    RecurringEditorScreen(AppContext& ctx, const QString& bareName, const RecurringRecord& record, EditorKind kind,
                          QWidget* parent = nullptr);
    ~RecurringEditorScreen() override;

    // False when the timetable could not be read: the screen has said so,
    // naming the file, and is not to be shown.
    [[nodiscard]] bool opened() const { return m_opened; }
    const RecurringEditor& editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    QGroupBox* buildDayFrame();
    void selectDay(int dayType);
    void showDays();
    void showList();
    void showRotation();
    void placeHighlight();
    QList<int> tickedRows() const;

    void apply();
    void clear();
    // The one path of Apply and Clear: the refusal or the question, then the
    // change, the list built again and any failure to save shown.
    void change(bool applying);
    void dayCountChanged(int days);
    void firstDayChanged(const QDate& date);
    void report(const EditOutcome& outcome);

    AppContext& m_ctx;
    RecurringEditor m_editor;
    bool m_opened = false;
    bool m_showing = false;  // the controls are being filled in from the editor

    QLabel* m_directions = nullptr;
    QLabel* m_resource = nullptr;
    QGroupBox* m_dayFrame = nullptr;
    QList<QWidget*> m_days;
    QFrame* m_highlight = nullptr;  // weekly: the rectangle around the selected day
    QLabel* m_dayCount = nullptr;
    QScrollBar* m_dayScroll = nullptr;
    QDateEdit* m_firstDay = nullptr;
    QLineEdit* m_text = nullptr;
    QLabel* m_heading = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace kelvo
