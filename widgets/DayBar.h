#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace kelvo {

// A stretch of the day, in minutes after midnight; `end` is not part of it.
struct DayStretch {
    int start = 0;
    int end = 0;
    QString label;
    friend bool operator==(const DayStretch& a, const DayStretch& b) {
        return a.start == b.start && a.end == b.end && a.label == b.label;
    }
};

// Where a block is drawn on a bar `width` pixels wide that spans from the
// first block's start to the last block's end: its left and right edge, its
// row (0, or below when it overlaps a block of an earlier row) and whether it
// overlaps another block at all.
struct BarSpan {
    int left = 0;
    int right = 0;
    int row = 0;
    bool overlaps = false;
    friend bool operator==(const BarSpan& a, const BarSpan& b) {
        return a.left == b.left && a.right == b.right && a.row == b.row && a.overlaps == b.overlaps;
    }
};

struct BarLayout {
    QList<BarSpan> spans;    // one per block, in the blocks' order
    QList<DayStretch> gaps;  // the stretches between the first start and the last end that no block covers
    int rows = 0;
};

BarLayout layOutBar(const QList<DayStretch>& blocks, int width);

// The day drawn as a bar of its blocks, so that gaps (left open) and overlaps
// (a second row, marked) show at a glance beside the list of the same blocks.
// It only shows: the list beside it is the control.
class DayBar : public QWidget {
    Q_OBJECT
public:
    explicit DayBar(QWidget* parent = nullptr);

    // Clock: the stretches are times of day, and the scale under the bar reads
    // as clock times. Minutes: only their lengths are known, laid end to end from 0.
    enum class Scale { Clock, Minutes };
    void setBlocks(const QList<DayStretch>& blocks, Scale scale);
    const QList<DayStretch>& blocks() const { return m_blocks; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DayStretch> m_blocks;
    Scale m_scale = Scale::Clock;
};

}  // namespace kelvo
