/*
 * Shows the timetable editor's state in widgets and passes the user's actions on to it. The usual
 * path is settle, which has a box's open text accepted or refused, then a call on m_editor, then
 * sync or syncPreview to show the result. Focus changes arrive through focusLeft, which checks a
 * box when it is left, or notes it in m_pending if its am/pm buttons or Cancel come next. Three
 * flags keep these paths apart: m_syncing while widgets are set from code, m_checking while a
 * check or its message runs, and m_leaving once the screen is closing.
 */
#include "TimetableScreen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "DayBar.h"
#include "DropDown.h"
#include "FocusLeaving.h"
#include "Theme.h"

namespace kelvo {

namespace {

using Editor = TimetableEditor;

// The position is also the button id given in buildScreen, so typeChosen can turn a clicked id
// into a type. Both orders must stay the same.
constexpr TimeType kTypes[3] = {TimeType::Times, TimeType::Periods, TimeType::Custom};

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Setting the text a box already shows would drop its selection.
void showText(QLineEdit* box, const QString& text) {
    if (box->text() != text)
        box->setText(text);
}

}  // namespace

// The widgets must exist before openEditor, which fills them through sync.
TimetableScreen::TimetableScreen(AppContext& ctx, QWidget* parent) : ScreenBase(parent), m_ctx(ctx), m_editor(ctx.dir) {
    setObjectName(QStringLiteral("SetupTimesForm"));
    setWindowTitle(QStringLiteral("Setup Times"));
    buildScreen();
    openEditor();
}

TimetableScreen::~TimetableScreen() = default;

void TimetableScreen::buildScreen() {
    m_target = named(new DropDown(this), "Combo1");
    m_target->setEditable(false);
    auto* targetCaption = named(new QLabel(QStringLiteral("Set Defaults for:"), this), "Label1");
    targetCaption->setBuddy(m_target);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(targetCaption);
    targetRow->addWidget(m_target, 1);
    targetRow->addStretch(1);

    m_types = new QButtonGroup(this);
    const char* typeNames[3] = {"TimeOp1", "TimeOp2", "TimeOp3"};
    const QString typeTexts[3] = {QStringLiteral("Time Ranges"), QStringLiteral("Periods"), QStringLiteral("Custom")};
    auto* typeRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_typeButtons[i] = named(new QRadioButton(typeTexts[i], this), typeNames[i]);
        // The id is the index into kTypes.
        m_types->addButton(m_typeButtons[i], i);
        typeRow->addWidget(m_typeButtons[i]);
    }
    typeRow->addStretch(1);

    m_lengthCaption = named(new QLabel(this), "lblLength");
    m_startCaption = named(new QLabel(this), "lblStart");
    m_endCaption = named(new QLabel(this), "lblEnd");
    m_units = named(new QLabel(this), "lblUnits");
    m_length = named(new QLineEdit(this), "txtLength");
    m_start = named(new QLineEdit(this), "txtStart");
    m_end = named(new QLineEdit(this), "txtEnd");
    m_startAm = named(new QRadioButton(QStringLiteral("am"), this), "optStartAm");
    m_startPm = named(new QRadioButton(QStringLiteral("pm"), this), "optStartPm");
    m_endAm = named(new QRadioButton(QStringLiteral("am"), this), "optEndAm");
    m_endPm = named(new QRadioButton(QStringLiteral("pm"), this), "optEndPm");
    // Radio buttons with the same parent exclude one another unless grouped. Without a group for
    // each pair, choosing pm for the end would uncheck the start's choice.
    for (auto [am, pmButton] : {std::pair{m_startAm, m_startPm}, std::pair{m_endAm, m_endPm}}) {
        auto* pair = new QButtonGroup(this);
        pair->addButton(am);
        pair->addButton(pmButton);
    }
    m_set = named(new QPushButton(QStringLiteral("Set"), this), "cmdSet");
    // The captions change with the time type; a text box reads its buddy's
    // current text as its name.
    m_lengthCaption->setBuddy(m_length);
    m_startCaption->setBuddy(m_start);
    m_endCaption->setBuddy(m_end);
    // Each time box is followed by its own am and pm, as they stand on the
    // line; the check of a box waits for them.
    chainTabOrder({m_length, m_set, m_start, m_startAm, m_startPm, m_end, m_endAm, m_endPm});

    auto* values = new QGridLayout;
    values->addWidget(m_lengthCaption, 0, 0);
    values->addWidget(m_length, 0, 1);
    values->addWidget(m_units, 0, 2, 1, 2);
    values->addWidget(m_set, 0, 4);
    values->addWidget(m_startCaption, 1, 0);
    values->addWidget(m_start, 1, 1);
    values->addWidget(m_startAm, 1, 2);
    values->addWidget(m_startPm, 1, 3);
    values->addWidget(m_endCaption, 2, 0);
    values->addWidget(m_end, 2, 1);
    values->addWidget(m_endAm, 2, 2);
    values->addWidget(m_endPm, 2, 3);
    values->setColumnStretch(1, 1);
    values->setColumnStretch(5, 1);

    m_customFrame = named(new QGroupBox(QStringLiteral("Custom Time Block"), this), "fraCustom");
    auto* add = named(new QPushButton(QStringLiteral("Add to List"), m_customFrame), "cmdAdd");
    auto* remove = named(new QPushButton(QStringLiteral("Remove From List"), m_customFrame), "cmdRemove");
    auto* customLayout = new QHBoxLayout(m_customFrame);
    customLayout->addWidget(add);
    customLayout->addWidget(remove);
    customLayout->addStretch(1);

    auto* blocks = named(theme::group(QStringLiteral("Time Blocks"), this), "fraBlocks");
    auto* left = new QVBoxLayout(blocks);
    left->addLayout(typeRow);
    left->addLayout(values);
    left->addWidget(m_customFrame);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(blocks);
    leftColumn->addStretch(1);

    m_preview = named(new QListWidget(this), "List1");
    m_preview->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* previewCaption = named(new QLabel(QStringLiteral("Preview:"), this), "lblPreview");
    nameByLabel(previewCaption, m_preview);
    m_bar = named(new DayBar(this), "barPreview");
    auto* right = new QVBoxLayout;
    right->addWidget(previewCaption);
    right->addWidget(m_bar);
    right->addWidget(m_preview, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(leftColumn, 3);
    middle->addLayout(right, 2);

    m_save = named(new QPushButton(QStringLiteral("Save"), this), "cmdSave");
    m_cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");

    auto* content = new QVBoxLayout;
    content->addLayout(targetRow);
    content->addLayout(middle, 1);
    m_heading = theme::heading(QString(), this);
    theme::frame(this, m_heading, content, {m_save, m_cancel});

    // The am/pm buttons and Cancel are watched along with the boxes: when the focus moves on from
    // one of them, focusLeft makes up the check of a box that was waiting.
    auto* leaving = new FocusLeaving(this, [this](QWidget* left) { return focusLeft(left); });
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_length, m_start, m_end, m_startAm, m_startPm, m_endAm, m_endPm, m_cancel})
        leaving->watch(w);

    // This signal also fires when code changes the index, so targetChosen ignores it while
    // m_syncing is set.
    connect(m_target, &QComboBox::currentIndexChanged, this, &TimetableScreen::targetChosen);
    connect(m_types, &QButtonGroup::idClicked, this, &TimetableScreen::typeChosen);
    // A change within a pair toggles both buttons, one off and one on. Acting on the one that goes
    // on gives a single call to pmChosen.
    connect(m_startAm, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            pmChosen(Box::Start, false);
    });
    connect(m_startPm, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            pmChosen(Box::Start, true);
    });
    connect(m_endAm, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            pmChosen(Box::End, false);
    });
    connect(m_endPm, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            pmChosen(Box::End, true);
    });
    connect(m_preview, &QListWidget::currentRowChanged, this, &TimetableScreen::blockChosen);
    connect(add, &QPushButton::clicked, this, &TimetableScreen::addBlock);
    connect(remove, &QPushButton::clicked, this, &TimetableScreen::removeBlock);
    connect(m_set, &QPushButton::clicked, this, &TimetableScreen::setBlockLength);
    connect(m_save, &QPushButton::clicked, this, &TimetableScreen::save);
    connect(m_cancel, &QPushButton::clicked, this, &TimetableScreen::cancel);
}

void TimetableScreen::openEditor() {
    const QString error = m_editor.readResources();
    // A list that cannot be read and an empty one both end the screen, since there would be no
    // resource to edit. The boxes are not filled in that case.
    if (!error.isEmpty() || m_editor.resources().isEmpty()) {
        m_ctx.prompter.message(error.isEmpty() ? Editor::kNoResources : error);
        // Queued, so whoever opened the screen hears that it gave way.
        QTimer::singleShot(0, this, &TimetableScreen::leave);
        return;
    }
    m_opened = true;
    const QString message = m_editor.open();
    // The state is shown before the message, so the chosen resource is already on the screen while
    // the user reads what went wrong with its file.
    sync();
    if (!message.isEmpty())
        m_ctx.prompter.message(message);
}

// --- showing the editor's state ---

void TimetableScreen::sync() {
    // Setting the index, the buttons and the list row emits the signals that user actions emit.
    // The flag makes the connected slots return at once, so showing a state cannot change it.
    QScopedValueRollback<bool> guard(m_syncing, true);
    const QStringList targets = m_editor.targets();
    // The names are read once, in openEditor, so comparing the count is enough to tell whether the
    // list has been filled.
    if (m_target->count() != targets.size()) {
        m_target->clear();
        m_target->addItems(targets);
    }
    m_target->setCurrentIndex(m_editor.target());
    m_heading->setText(QStringLiteral("Timetables: ") + m_editor.targetText());

    const TimeType type = m_editor.type();
    for (int i = 0; i < 3; ++i)
        if (kTypes[i] == type)
            m_typeButtons[i]->setChecked(true);
    const bool times = type == TimeType::Times;
    const bool custom = type == TimeType::Custom;
    // The start and end captions are left as they are for Custom, because they are hidden below
    // together with their boxes.
    if (custom) {
        m_lengthCaption->setText(QStringLiteral("This block is "));
        m_units->setText(QStringLiteral("minutes long."));
    } else {
        m_lengthCaption->setText(times ? QStringLiteral("Time Block Length:") : QStringLiteral("Period Length:"));
        m_startCaption->setText(times ? QStringLiteral("Day Start Time:") : QStringLiteral("First Period Number:"));
        m_endCaption->setText(times ? QStringLiteral("Day End Time:") : QStringLiteral("Last Period Number:"));
        m_units->setText(QStringLiteral("minutes each."));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_startCaption, m_start, m_endCaption, m_end})
        w->setVisible(!custom);
    for (QWidget* w : std::initializer_list<QWidget*>{m_startAm, m_startPm, m_endAm, m_endPm})
        w->setVisible(times);
    m_customFrame->setVisible(custom);
    m_set->setVisible(custom);

    const Editor::Boxes& boxes = m_editor.boxes();
    showText(m_length, boxes.length);
    showText(m_start, boxes.start);
    showText(m_end, boxes.end);
    (boxes.startPm ? m_startPm : m_startAm)->setChecked(true);
    (boxes.endPm ? m_endPm : m_endAm)->setChecked(true);
    // Comes last but still under the guard above; the rollback in syncPreview restores the earlier
    // true, not false.
    syncPreview();
}

void TimetableScreen::syncPreview() {
    // Clearing and refilling the list changes its current row, which would reach blockChosen and
    // alter the selection in the editor.
    QScopedValueRollback<bool> guard(m_syncing, true);
    m_preview->clear();
    m_preview->addItems(m_editor.preview());
    const Editor::PreviewTimes times = m_editor.previewTimes();
    QList<DayStretch> stretches;
    for (const auto& [start, end] : times.blocks)
        stretches.append({start, end, QString()});
    // Clock places the stretches at their times of day; Minutes is for stretches that were laid
    // end to end from 0.
    m_bar->setBlocks(stretches, times.clock ? DayBar::Scale::Clock : DayBar::Scale::Minutes);
    // Refilling has lost the current row, so it is taken from the editor again. For the other
    // types the lines are just a preview and none is current.
    m_preview->setCurrentRow(m_editor.type() == TimeType::Custom ? m_editor.selectedBlock() : -1);
}

// --- accepting the boxes ---

TimetableScreen::Box TimetableScreen::boxOf(const QLineEdit* box) const {
    // Anything that is neither the length nor the start box counts as End, so callers pass one of
    // the three value boxes.
    return box == m_length ? Box::Length : box == m_start ? Box::Start : Box::End;
}

QLineEdit* TimetableScreen::valueBox(QObject* object) const {
    // The comparison comes before the cast, so null or any other widget gives null. This lets
    // callers hand in whatever has the focus.
    if (object == m_length || object == m_start || object == m_end)
        return static_cast<QLineEdit*>(object);
    return nullptr;
}

bool TimetableScreen::waitsFor(const QLineEdit* box, const QWidget* next) const {
    // With no widget taking the focus there is nothing to wait for, and the box is checked at
    // once.
    if (!next)
        return false;
    if (next == m_cancel)
        return true;
    if (box == m_start)
        return next == m_startAm || next == m_startPm;
    if (box == m_end)
        return next == m_endAm || next == m_endPm;
    return false;
}

bool TimetableScreen::focusLeft(QWidget* left) {
    // refuse moves the focus itself and a message takes it away; without m_checking those moves
    // would start another check inside the first.
    if (m_checking || m_syncing || m_leaving)
        return false;
    // The next widget decides what happens. From the start box to its pm button the check waits;
    // from the start box to the end box it runs now.
    QWidget* next = QApplication::focusWidget();
    if (QLineEdit* box = valueBox(left)) {
        // The box's own am/pm button reads the box with its new choice, and
        // Cancel needs no value: the check waits for what they do.
        if (waitsFor(box, next)) {
            m_pending = box;
        } else if (!check(box, Shown::Later) && box->hasFocus()) {
            // The focus is back in the box: its own handling of the leaving
            // would drop the selection of the refused text.
            return true;
        }
    } else if (m_pending && next != m_pending && !waitsFor(m_pending, next)) {
        // The focus has left an am/pm button or Cancel for a widget the box does not wait for, so
        // its check is due. Going back into the box itself leaves it pending, to be handled when
        // it is left again.
        check(m_pending, Shown::Later);
    }
    return false;
}

bool TimetableScreen::check(QLineEdit* box, Shown shown) {
    // Cleared first, whatever the result, so the same departure is not checked a second time by
    // settle.
    m_pending = nullptr;
    QScopedValueRollback<bool> guard(m_checking, true);
    const Editor::Outcome outcome = m_editor.accept(boxOf(box), box->text());
    // Refreshed before the outcome is looked at, because a start time after the end time is warned
    // about but has already changed the values.
    syncPreview();
    if (outcome.ok()) {
        m_refused = nullptr;
        return true;
    }
    refuse(box, outcome, shown);
    return false;
}

void TimetableScreen::refuse(QLineEdit* box, const Editor::Outcome& outcome, Shown shown) {
    QScopedValueRollback<bool> guard(m_checking, true);
    if (outcome.keepFocus) {
        // Focus first, so the box is where the focus returns when the message closes.
        box->setFocus();
        box->selectAll();
        // Box and text are remembered together, so settle can tell a refusal already dealt with
        // from a text edited since then.
        m_refused = box;
        m_refusedText = box->text();
    }
    // The pointer turns null if the box is destroyed before it is used, which matters because the
    // message may be shown later than this call.
    const QPointer<QLineEdit> selected = outcome.keepFocus ? box : nullptr;
    auto show = [this, message = outcome.message, selected] {
        // A queued message runs after the guard of refuse has ended, so the flag is set again here
        // to keep focus changes around the message from starting a check.
        QScopedValueRollback<bool> guard(m_checking, true);
        m_ctx.prompter.message(message);
        if (selected)
            selected->selectAll();
    };
    // Now suits a call made from an action itself; the queued way is for calls that come from a
    // focus change.
    if (shown == Shown::Now) {
        show();
        return;
    }
    // A mouse press that moved the focus is delivered after the focus change: a
    // modal box opened meanwhile would take its release and leave the pressed
    // button stuck down. The focus is back in the box already, so the pressed
    // control's action finds the refusal and does nothing.
    QTimer::singleShot(0, this, show);
}

bool TimetableScreen::settle() {
    // A waiting box comes first: the focus is then usually on one of its buttons, and looking at
    // the focused widget would miss it. The result tells the caller whether its action may go on.
    if (m_pending)
        return check(m_pending);
    // An action can start while a box still has the focus, and then no focus change has had its
    // text checked yet. A hidden box has no text the user could correct, so it does not stop the
    // action.
    QLineEdit* box = valueBox(focusWidget());
    if (!box || box->isHidden())
        return true;
    // Its refusal was shown as the focus tried to leave it for this very action.
    if (box == m_refused && box->text() == m_refusedText)
        return false;
    return check(box);
}

// --- the user's choices ---

void TimetableScreen::targetChosen(int index) {
    // Set while sync moves the index itself.
    if (m_syncing)
        return;
    if (!settle()) {
        // The drop-down already shows the new line; sync puts it back to the editor's target.
        sync();
        return;
    }
    // Asked after settle, which may just have accepted an edit and set the unsaved mark. On "No"
    // the index becomes the loaded resource, which chooseTarget selects without reading its file,
    // so the edits stay. This holds even if "All Labs" was the target before.
    if (m_editor.choosingAsks(index) && !m_ctx.prompter.yesNo(Editor::kUnsavedQuestion))
        index = m_editor.loaded();
    const QString message = m_editor.chooseTarget(index);
    sync();
    if (!message.isEmpty())
        m_ctx.prompter.message(message);
}

void TimetableScreen::typeChosen(int id) {
    if (m_syncing)
        return;
    if (settle() && id >= 0 && id < 3)
        m_editor.chooseType(kTypes[id]);
    // Needed on both paths: after a change it shows the new type's boxes, and after a refusal it
    // checks the button of the type still in use.
    sync();
}

void TimetableScreen::pmChosen(Box box, bool pm) {
    if (m_syncing)
        return;
    QLineEdit* edit = box == Box::Start ? m_start : m_end;
    // The box belonging to the button needs no check of its own, since choosePm reads its text
    // with the new choice. Any other open box must settle first: with the start box waiting,
    // choosing pm for the end checks the start.
    if (m_pending == edit || focusWidget() == edit) {
        m_pending = nullptr;
    } else if (!settle()) {
        sync();
        return;
    }
    // Covers the preview refresh and the refusal, so a move of the focus in between does not check
    // the box again.
    QScopedValueRollback<bool> guard(m_checking, true);
    const Editor::Outcome outcome = m_editor.choosePm(box, pm, edit->text());
    syncPreview();
    if (outcome.ok()) {
        m_refused = nullptr;
        return;
    }
    // For a text that gives no time the focus goes to the box. For a start after the end the
    // outcome does not ask for the focus, so it stays where it is and the choice remains.
    refuse(edit, outcome);
}

void TimetableScreen::blockChosen(int row) {
    if (m_syncing || m_editor.type() != TimeType::Custom)
        return;
    if (settle())
        m_editor.selectBlock(row);
    // Puts the selected block's length into the length box. If the open text was refused, it moves
    // the list back to the block still selected.
    sync();
}

void TimetableScreen::addBlock() {
    // The new block takes the length text held by the editor, so an edit still open in the length
    // box has to be accepted before the label is asked for.
    if (!settle())
        return;
    QString label;
    if (!m_ctx.prompter.input(Editor::kLabelPrompt, QString(), label))
        return;
    const Editor::Outcome outcome = m_editor.addBlock(label);
    syncPreview();
    if (!outcome.ok())
        m_ctx.prompter.message(outcome.message);
}

void TimetableScreen::removeBlock() {
    if (!settle())
        return;
    // The selection comes from the editor, which keeps it at -1 or at an existing block, so the
    // index below is valid.
    const int selected = m_editor.selectedBlock();
    if (selected < 0) {
        m_ctx.prompter.message(Editor::kRemoveWithoutSelection);
        return;
    }
    if (!m_ctx.prompter.yesNo(Editor::removeQuestion(m_editor.customBlocks()[selected].label)))
        return;
    m_editor.removeBlock(selected);
    syncPreview();
}

void TimetableScreen::setBlockLength() {
    // Hands the text of a length box still being edited to the editor, which would otherwise give
    // the block the text it took earlier.
    if (!settle())
        return;
    const Editor::Outcome outcome = m_editor.setBlockLength();
    m_ctx.prompter.message(outcome.ok() ? Editor::kLengthSet : outcome.message);
}

void TimetableScreen::save() {
    if (!settle())
        return;
    // A box still showing a text it never accepted (a damaged file) would save
    // a value the screen does not show.
    Box which = Box::Length;
    // settle looks at one box at most, the waiting or the focused one; this goes through the shown
    // boxes of the current type.
    if (const Editor::Outcome unchecked = m_editor.uncheckedBox(&which); !unchecked.ok()) {
        QLineEdit* box = which == Box::Length ? m_length : which == Box::Start ? m_start : m_end;
        refuse(box, unchecked);
        return;
    }
    if (!m_ctx.prompter.yesNo(Editor::saveQuestion(m_editor.targetText())))
        return;
    // On an error the screen stays open with the edits still marked as unsaved, so the user can
    // try again.
    if (const QString error = m_editor.save(); !error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    if (m_ctx.prompter.yesNo(Editor::kSavedQuestion))
        leave();
}

void TimetableScreen::cancel() {
    // A box left for Cancel, or still focused, may hold an edit not yet accepted.
    QLineEdit* open = m_pending ? m_pending.data() : valueBox(focusWidget());
    // Text that differs from the editor's copy has not been handed over yet, and unsaved() knows
    // nothing of it. It is compared and not checked, so an unfinished entry such as "8:" brings
    // the question about losing changes and no refusal.
    const bool edited = open && !open->isHidden() && open->text() != m_editor.boxText(boxOf(open));
    if ((m_editor.unsaved() || edited) && !m_ctx.prompter.yesNo(Editor::kUnsavedQuestion))
        return;
    leave();
}

void TimetableScreen::leave() {
    // Both are set before close, because closing can move the focus, and focusLeft must then
    // neither check a box nor show a message.
    m_pending = nullptr;
    m_leaving = true;
    close();
}

void TimetableScreen::closeEvent(QCloseEvent* event) {
    // A close the program asks for is final: no more checks of the boxes.
    if (!event->spontaneous())
        m_leaving = true;
    ScreenBase::closeEvent(event);
}

}  // namespace kelvo
