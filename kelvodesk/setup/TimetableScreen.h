#pragma once

#include <QPointer>
#include "ScreenBase.h"

#include "TimetableEditor.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvo {

struct AppContext;
class DayBar;

// The timetable editor: how each resource's day is divided into time blocks,
// for one resource or for all at once, with a preview of the blocks. A value
// box's text is accepted when the focus leaves it; a refused text keeps the
// focus in its box until it is put right.
class TimetableScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit TimetableScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~TimetableScreen() override;

    // False when there is nothing to edit; the screen then gives way at once.
    bool opened() const { return m_opened; }
    const TimetableEditor& editor() const { return m_editor; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The window's own close box is refused: the screen is left by Save or Cancel.
    bool closeBoxAccepted() override { return m_leaving; }

private:
    using Box = TimetableEditor::Box;
    // When a refusal's message is shown: at once, or once the event that moved the focus is done.
    enum class Shown { Now, Later };

    void buildScreen();
    void openEditor();
    void sync();
    void syncPreview();

    void targetChosen(int index);
    void typeChosen(int id);
    void pmChosen(Box box, bool pm);
    void blockChosen(int row);
    void addBlock();
    void removeBlock();
    void setBlockLength();
    void save();
    void cancel();
    void leave();

    // Accepts the box whose edit is still open (the focused one, or the one
    // whose check waits for its am/pm button or Cancel); false after a refusal.
    bool settle();
    // The focus left a value box, or a control a box's check waits for; true
    // when the focus is back in a refused box.
    bool focusLeft(QWidget* left);
    bool check(QLineEdit* box, Shown shown = Shown::Now);
    void refuse(QLineEdit* box, const TimetableEditor::Outcome& outcome, Shown shown = Shown::Now);
    Box boxOf(const QLineEdit* box) const;
    QLineEdit* valueBox(QObject* object) const;
    // A control whose focus does not check a box yet: the box's own am/pm
    // buttons and Cancel.
    bool waitsFor(const QLineEdit* box, const QWidget* next) const;

    AppContext& m_ctx;
    TimetableEditor m_editor;
    bool m_opened = false;
    bool m_syncing = false;
    bool m_checking = false;
    bool m_leaving = false;
    QPointer<QLineEdit> m_pending;  // left for its own am/pm button or Cancel, not checked yet
    QPointer<QLineEdit> m_refused;  // refused with this text, the focus kept in it
    QString m_refusedText;

    QComboBox* m_target = nullptr;
    QButtonGroup* m_types = nullptr;
    QRadioButton* m_typeButtons[3] = {};
    QLabel* m_lengthCaption = nullptr;
    QLabel* m_startCaption = nullptr;
    QLabel* m_endCaption = nullptr;
    QLabel* m_units = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QRadioButton* m_startAm = nullptr;
    QRadioButton* m_startPm = nullptr;
    QRadioButton* m_endAm = nullptr;
    QRadioButton* m_endPm = nullptr;
    QPushButton* m_set = nullptr;
    QGroupBox* m_customFrame = nullptr;
    QListWidget* m_preview = nullptr;
    DayBar* m_bar = nullptr;
    QLabel* m_heading = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace kelvo
