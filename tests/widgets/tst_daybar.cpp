/*
 * Checks how a day's blocks are laid out along a bar of a given width: pixel spans, rows for
 * overlapping blocks, and the gaps between them. Each data row gives blocks and a width with the
 * spans and gaps expected, and layOut compares them with what layOutBar returns. Blocks are in
 * minutes from midnight; a span is left pixel, right pixel, row and overlap mark.
 */
#include <QTest>

#include "DayBar.h"

using namespace kelvo;

// Lets lists of these types serve as test data columns. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(kelvo::DayStretch)
Q_DECLARE_METATYPE(kelvo::BarSpan)

// Where the timetable preview's bar puts each block, and what it marks.
class TestDayBar : public QObject {
    Q_OBJECT
private slots:
    void layOut_data();
    void layOut();
};

void TestDayBar::layOut_data() {
    QTest::addColumn<QList<DayStretch>>("blocks");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<BarSpan>>("spans");
    QTest::addColumn<QList<DayStretch>>("gaps");

    // 8:00 to 10:00 over 120 pixels: a pixel a minute. Touching ends are no overlap.
    QTest::newRow("end to end") << QList<DayStretch>{{480, 540, {}}, {540, 600, {}}} << 120
                                << QList<BarSpan>{{0, 60, 0, false}, {60, 120, 0, false}} << QList<DayStretch>{};
    // 120 minutes on 60 pixels is half a pixel a minute, so the border at 540, 60 minutes in,
    // lands on pixel 30.
    QTest::newRow("scaled to the width") << QList<DayStretch>{{480, 540, {}}, {540, 600, {}}} << 60
                                         << QList<BarSpan>{{0, 30, 0, false}, {30, 60, 0, false}}
                                         << QList<DayStretch>{};
    QTest::newRow("a gap stays open") << QList<DayStretch>{{480, 520, {}}, {560, 600, {}}} << 120
                                      << QList<BarSpan>{{0, 40, 0, false}, {80, 120, 0, false}}
                                      << QList<DayStretch>{{520, 560, {}}};
    // The second block starts before the first ends: both are marked, the
    // second goes below, and the third fits back on the first row.
    QTest::newRow("an overlap takes a second row")
        << QList<DayStretch>{{480, 540, {}}, {520, 580, {}}, {580, 600, {}}} << 120
        << QList<BarSpan>{{0, 60, 0, true}, {40, 100, 1, true}, {100, 120, 0, false}} << QList<DayStretch>{};
    // Spans keep the order of the blocks given, not of the day: the block at 560 comes first and
    // starts at pixel 80.
    QTest::newRow("out of order, a gap between")
        << QList<DayStretch>{{560, 600, {}}, {480, 500, {}}} << 120
        << QList<BarSpan>{{80, 120, 0, false}, {0, 20, 0, false}} << QList<DayStretch>{{500, 560, {}}};
    QTest::newRow("a block inside another")
        << QList<DayStretch>{{480, 600, {}}, {500, 520, {}}} << 120
        << QList<BarSpan>{{0, 120, 0, true}, {20, 40, 1, true}} << QList<DayStretch>{};
    // The bar runs from the first start to the last end, so 45 minutes fill all 90 pixels.
    QTest::newRow("one block") << QList<DayStretch>{{480, 525, {}}} << 90 << QList<BarSpan>{{0, 90, 0, false}}
                               << QList<DayStretch>{};
    // A zero width yields no spans, and no division of the day into pixels is expected.
    QTest::newRow("no width") << QList<DayStretch>{{480, 525, {}}} << 0 << QList<BarSpan>{} << QList<DayStretch>{};
    QTest::newRow("no blocks") << QList<DayStretch>{} << 100 << QList<BarSpan>{} << QList<DayStretch>{};
}

void TestDayBar::layOut() {
    QFETCH(QList<DayStretch>, blocks);
    QFETCH(int, width);
    QFETCH(QList<BarSpan>, spans);
    QFETCH(QList<DayStretch>, gaps);
    const BarLayout bar = layOutBar(blocks, width);
    QCOMPARE(bar.spans, spans);
    QCOMPARE(bar.gaps, gaps);
    // The row count is derived from the expected spans, highest row plus one: 2 for the overlap
    // cases, 0 when there are no spans.
    int rows = 0;
    for (const BarSpan& s : spans)
        rows = std::max(rows, s.row + 1);
    QCOMPARE(bar.rows, rows);
}

QTEST_MAIN(TestDayBar)
#include "tst_daybar.moc"
