/*
 * Turns a list of minute stretches into a bar with rows, overlap marks and gaps, and paints it.
 * layOutBar does the geometry without touching the widget, so sizeHint can ask it for the row
 * count and paintEvent for pixel positions from the same blocks. setBlocks is where new data comes
 * in, and it triggers both a new size and a repaint. Spans keep the order of the blocks they were
 * given, whatever order the rows are filled in.
 */
#include "DayBar.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "resources/Timetable.h"

namespace kelvo {

namespace {

constexpr int kRowHeight = 22;
constexpr int kRowGap = 3;
constexpr int kScaleHeight = 16;

}  // namespace

BarLayout layOutBar(const QList<DayStretch>& blocks, int width) {
    BarLayout out;
    if (blocks.isEmpty() || width <= 0)
        return out;
    int from = blocks.first().start;
    int to = blocks.first().end;
    for (const DayStretch& b : blocks) {
        from = std::min(from, b.start);
        to = std::max(to, b.end);
    }
    // Pixels per minute: blocks from 480 to 600 on a width of 240 give 2.0, so minute 540 lands at
    // 120. When the span is zero the scale is 0, which avoids a division by zero and puts every
    // edge at 0.
    const double scale = to > from ? double(width) / (to - from) : 0.0;
    auto x = [&](int minutes) { return int(std::lround((minutes - from) * scale)); };

    // In order of their start, a block takes the first row whose blocks all end by its start.
    QList<int> order(blocks.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return blocks[a].start < blocks[b].start; });
    out.spans.resize(blocks.size());
    QList<int> rowEnds;
    // Blocks are visited by start but written through their original index, so spans[i] still
    // belongs to blocks[i].
    for (int i : order) {
        const DayStretch& b = blocks[i];
        BarSpan& s = out.spans[i];
        s.left = x(b.start);
        s.right = x(std::max(b.start, b.end));
        s.row = 0;
        // With blocks 0-60, 30-90 and 60-120, the second goes to row 1 because row 0 is taken
        // until 60, and the third returns to row 0 since an end equal to its start does not
        // collide.
        while (s.row < rowEnds.size() && rowEnds[s.row] > b.start)
            ++s.row;
        if (s.row == rowEnds.size())
            rowEnds.append(b.end);
        else
            rowEnds[s.row] = b.end;
    }
    // Each pair is tested both ways so both partners are marked. The strict comparisons leave
    // blocks that only touch, such as 0-60 and 60-120, unmarked.
    for (int i = 0; i < blocks.size(); ++i)
        for (int j = 0; j < blocks.size(); ++j)
            if (i != j && blocks[i].start < blocks[j].end && blocks[j].start < blocks[i].end)
                out.spans[i].overlaps = true;
    out.rows = int(rowEnds.size());

    // The uncovered stretches, from the blocks in order of their start.
    QList<DayStretch> sorted = blocks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DayStretch& a, const DayStretch& b) { return a.start < b.start; });
    int covered = from;
    for (const DayStretch& b : sorted) {
        if (b.start > covered)
            out.gaps.append({covered, b.start, QString()});
        // The maximum keeps a short block inside a long one from pulling the edge back: 0-120,
        // 30-60 and 150-180 leave one gap, 120-150.
        covered = std::max(covered, b.end);
    }
    return out;
}

DayBar::DayBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DayBar::setBlocks(const QList<DayStretch>& blocks, Scale scale) {
    if (blocks == m_blocks && scale == m_scale)
        return;
    m_blocks = blocks;
    m_scale = scale;
    // The height follows the number of rows, so the surrounding layout must ask for the size
    // again.
    updateGeometry();
    update();
}

QSize DayBar::sizeHint() const {
    // The row count does not depend on the width, so any positive width serves here. Two rows give
    // a height of 2 * 25 + 16 = 66.
    const int rows = std::max(1, layOutBar(m_blocks, 100).rows);
    return {320, rows * (kRowHeight + kRowGap) + kScaleHeight};
}

QSize DayBar::minimumSizeHint() const {
    return {120, sizeHint().height()};
}

void DayBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    // An outline drawn with drawRect reaches one pixel past its width, so one is held back to keep
    // the right edge visible.
    const int width = this->width() - 1;
    const BarLayout bar = layOutBar(m_blocks, width);
    const int rows = std::max(1, bar.rows);
    const int barHeight = rows * (kRowHeight + kRowGap) - kRowGap;

    // The whole day's track: what shows through it is a gap.
    p.setPen(pal.color(QPalette::Mid));
    p.setBrush(pal.color(QPalette::Base));
    p.drawRect(0, 0, width, barHeight);
    if (m_blocks.isEmpty())
        return;

    for (int i = 0; i < bar.spans.size(); ++i) {
        const BarSpan& s = bar.spans[i];
        // At least one pixel wide, so a very short or empty block can still be seen.
        const QRect r(s.left, s.row * (kRowHeight + kRowGap), std::max(1, s.right - s.left), kRowHeight);
        p.setPen(pal.color(QPalette::Base));
        p.setBrush(pal.color(QPalette::Highlight));
        p.drawRect(r);
        if (s.overlaps) {
            // Crossed in the palette's bright text colour: an overlap shows
            // on any palette, not only as a colour.
            p.setBrush(QBrush(pal.color(QPalette::HighlightedText), Qt::DiagCrossPattern));
            p.drawRect(r);
        }
    }

    // The first start and the last end, under the bar.
    int from = m_blocks.first().start;
    int to = m_blocks.first().end;
    for (const DayStretch& b : m_blocks) {
        from = std::min(from, b.start);
        to = std::max(to, b.end);
    }
    p.setPen(pal.color(QPalette::WindowText));
    const QRect scale(0, barHeight + 2, width, kScaleHeight);
    auto clock = [this](int minutes) {
        return m_scale == Scale::Clock ? ClockText::label(minutes) : QStringLiteral("%1 min").arg(minutes);
    };
    p.drawText(scale, Qt::AlignLeft | Qt::AlignVCenter, clock(from));
    p.drawText(scale, Qt::AlignRight | Qt::AlignVCenter, clock(to));
}

}  // namespace kelvo
