#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/DataDir.h"
#include "resources/Timetable.h"

namespace kelvo {

// The timetable editor without its window: what the value boxes show, the
// values they have given, the custom blocks, and the rules for loading,
// accepting, previewing and saving. The screen shows this state and asks the
// user the questions; every check and every file operation is here.
class TimetableEditor {
public:
    // The value boxes are shared between the time types: the length box holds
    // the block length (or a custom block's length); the start and end boxes
    // hold the day's start and end times, or the first and last period numbers.
    enum class Box { Length, Start, End };

    // What the boxes show before anything is loaded: the timetable defaults.
    struct Boxes {
        QString length;
        QString start;
        QString end;
        bool startPm = false;
        bool endPm = false;
    };

    // A refusal or warning to show; no message means the value was taken.
    struct [[nodiscard]] Outcome {
        QString message;
        bool keepFocus = false;  // the box keeps the focus, its text selected
        bool ok() const { return message.isEmpty(); }
    };

    struct ShownTime {
        QString text;
        bool pm = false;
    };

    static const QString kAllLabs;
    static const QString kNoResources;
    static const QString kUnsavedQuestion;
    static const QString kNumbersOnly;
    static const QString kTimeFormat;
    static const QString kStartBeforeEnd;
    static const QString kMinimumLength;
    static const QString kPmHour;
    static const QString kLabelPrompt;
    static const QString kNoLength;
    static const QString kDuplicateLabel;
    static const QString kRemoveWithoutSelection;
    static const QString kSetWithoutSelection;
    static const QString kLengthSet;
    static const QString kSavedQuestion;
    static QString removeQuestion(const QString& label);
    static QString saveQuestion(const QString& target);

    explicit TimetableEditor(const DataDir& dir);

    // --- the display and entry rules ---
    // A time as the start and end boxes show it: 24-hour "h:mm", with 12 hours
    // taken off (and pm chosen) from 13:00 on. So 12:05 PM shows as 12:05 am.
    static ShownTime showTime(int minutes);
    // The minutes a box's text gives with its am/pm choice, or the refusal.
    static std::optional<int> readTime(const QString& text, bool pm, QString* refusal = nullptr);
    // True when the text is exactly the decimal form of its own value ("30",
    // "30.5", "-2"), so "030", "30.0", " 30" and "abc" are not.
    static bool isPlainNumber(const QString& text);
    // The whole-minute block length a length box's text gives (a half goes to
    // the even neighbour), or the refusal.
    static std::optional<double> readLength(const QString& text, QString* refusal = nullptr);

    // --- opening and loading ---
    // Reads the resource list. A missing list holds no resource; any other
    // failure is returned as its error text.
    [[nodiscard]] QString readResources();
    const QStringList& resources() const { return m_names; }
    // "All Labs", then the bare names: the drop-down's lines.
    QStringList targets() const;
    // Loads the first resource; the target is "All Labs" when that timetable was
    // last saved for all resources. Returns a message to show, or empty.
    [[nodiscard]] QString open();
    // Loads resource `index` (1 and up) into the boxes and makes it the loaded
    // resource and the target. A missing timetable file is created as a new
    // timetable and loads nothing. Returns a message to show (the boxes keep
    // what they showed), or empty.
    [[nodiscard]] QString load(int index);

    // --- choosing in the drop-down ---
    // True when choosing `index` would lose unsaved changes, so the user is asked first.
    bool choosingAsks(int index) const;
    // "All Labs" and the loaded resource load nothing; another resource is loaded.
    [[nodiscard]] QString chooseTarget(int index);

    // --- the user's changes ---
    void chooseType(TimeType type);
    // The box's text is accepted when the focus leaves it; the box keeps the text either way.
    Outcome accept(Box box, const QString& text);
    // An am/pm button of the start or end box: re-reads `text` (the box's text) with the new choice.
    Outcome choosePm(Box box, bool pm, const QString& text);
    // The first shown box whose text gives no value for a save, with its refusal.
    Outcome uncheckedBox(Box* which) const;

    // --- custom blocks ---
    // Appends a block with the length box's text; an empty label adds nothing.
    Outcome addBlock(const QString& label);
    void removeBlock(int index);
    // Selecting a block puts its length into the length box.
    void selectBlock(int index);
    // Gives the selected block the length box's text.
    Outcome setBlockLength();

    // The preview list: the time blocks of the current values, or the custom labels.
    QStringList preview() const;

    // The same blocks as stretches of minutes, for the bar drawn beside the
    // list. `clock` is set when they are times of day: the time ranges, and
    // custom blocks whose labels all read as "start - end" (so gaps and
    // overlaps between them show). Otherwise they are laid end to end from 0.
    struct PreviewTimes {
        QList<std::pair<int, int>> blocks;
        bool clock = false;
    };
    PreviewTimes previewTimes() const;
    // A custom block's label read as a stretch of the day ("8:00 - 8:45",
    // "12:30 PM-1:15 PM"); a time without am or pm before 6:00 is afternoon.
    static std::optional<std::pair<int, int>> labelTimes(const QString& label);

    // Writes the timetable for the target: one resource with scope "local" (and
    // line 1 of every other timetable file becomes "local"), or every resource
    // with scope "global". Every file is read before any is written; a failure
    // is returned as its error text and stops the save.
    [[nodiscard]] QString save();

    // --- state ---
    TimeType type() const { return m_type; }
    const Boxes& boxes() const { return m_boxes; }
    const QString& boxText(Box box) const;
    bool boxPm(Box box) const;
    double blockLength() const { return m_blockLength; }
    int dayStart() const { return m_dayStart; }
    int dayEnd() const { return m_dayEnd; }
    const QString& firstPeriod() const { return m_firstPeriod; }
    const QString& lastPeriod() const { return m_lastPeriod; }
    const QList<CustomBlock>& customBlocks() const { return m_custom; }
    int selectedBlock() const { return m_selected; }
    bool unsaved() const { return m_unsaved; }
    int target() const { return m_target; }
    int loaded() const { return m_loaded; }
    QString targetText() const { return targets().value(m_target); }

private:
    QString& text(Box box);
    bool& pm(Box box);
    // What choosing a time type does to the boxes: Time Ranges shows the day's
    // start and end by the display rule, Periods the period numbers, and Custom
    // starts with no blocks.
    void switchType(TimeType type);
    void applyFile(const Timetable& t);
    void takeValuesFromBoxes();
    Timetable timetable(const QString& scope) const;
    QString unsafeName(const QString& bareName) const;

    DataDir m_dir;
    QStringList m_names;
    int m_target = 0;
    int m_loaded = 0;
    QString m_loadedScope;

    TimeType m_type = TimeType::Times;
    Boxes m_boxes;
    double m_blockLength = TimetableDefaults::kBlockLength;
    int m_dayStart = TimetableDefaults::kDayStart;
    int m_dayEnd = TimetableDefaults::kDayEnd;
    QString m_firstPeriod = QString::number(TimetableDefaults::kFirstPeriod);
    QString m_lastPeriod = QString::number(TimetableDefaults::kLastPeriod);
    QList<CustomBlock> m_custom;
    int m_selected = -1;
    bool m_unsaved = false;
};

}  // namespace kelvo
