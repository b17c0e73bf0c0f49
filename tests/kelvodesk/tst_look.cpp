#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <memory>

#include "ScreenCatalogue.h"
#include "Theme.h"

using namespace kelvo;
using namespace kelvo::test;

// How every screen of the catalogue reads: its text stands out from what lies
// behind it under the programs' own palette and under a dark one, and on a
// small screen and a large one nothing is cut off and every text fits its
// control.

namespace {

QString describe(const QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text.left(40));
}

// Labels and buttons that show a text of their own, as the user sees them.
QList<QWidget*> textWidgets(QWidget* screen) {
    QList<QWidget*> out;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != screen->window())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().trimmed().isEmpty())
            out << w;
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            out << w;
    }
    return out;
}

// Inside a scrolled view: its edges are the view's to show, not a fault.
bool scrolled(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

struct Worst {
    double ratio = 99;
    QString pair;
};

// The text's colour against the worst of the colours at the corners of its
// box in the rendered window: what lies behind the text, picture or palette.
double contrastOf(QWidget* w, const QImage& shot, QString* colours) {
    const QColor text = w->palette().color(QPalette::Active, w->foregroundRole());
    // A button draws its own face inside a frame and rounded corners. A
    // label's corners are taken one pixel in from its contents on every side:
    // a day label with the keyboard draws its focus ring two pixels in, and
    // Windows' style draws that ring in the inverse of the background, which
    // is no background the text stands on.
    const QRect box =
        qobject_cast<QPushButton*>(w) ? w->rect().adjusted(4, 4, -5, -5) : w->contentsRect().adjusted(1, 1, -1, -1);
    double worst = 99;
    const QPoint origin = w->mapTo(w->window(), QPoint(0, 0));
    const qreal dpr = shot.devicePixelRatio();
    for (const QPoint& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const QPoint at = ((origin + corner) * dpr);
        if (!shot.rect().contains(at))
            continue;
        const QColor behind = shot.pixelColor(at);
        const double r = theme::contrast(text, behind);
        if (r < worst) {
            worst = r;
            *colours = QStringLiteral("%1 on %2").arg(text.name(), behind.name());
        }
    }
    return worst;
}

void addScreens(const QList<QSize>& sizes) {
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < screenCases().size(); ++i)
        for (const QSize& size : sizes)
            QTest::addRow("%s, %dx%d", screenCases()[i].name, size.width(), size.height()) << i << size;
}

}  // namespace

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { theme::usePalette(*qApp, theme::lightPalette()); }
    void textStandsOut_data();
    void textStandsOut();
    void fitsTheScreen_data() { addScreens({QSize(1024, 768), QSize(1920, 1080)}); }
    void fitsTheScreen();
    void textTakesThePalettesColours_data() { addScreens({QSize(1024, 768)}); }
    void textTakesThePalettesColours();
    void cleanupTestCase();

private:
    Worst m_worst;
};

void TestLook::textStandsOut_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("dark");
    for (int i = 0; i < screenCases().size(); ++i)
        for (bool dark : {false, true})
            QTest::addRow("%s, %s", screenCases()[i].name, dark ? "dark" : "light") << i << dark;
}

// WCAG AA: at least 4.5 to 1 between every enabled label's or button's text
// and what lies behind it.
void TestLook::textStandsOut() {
    QFETCH(int, index);
    QFETCH(bool, dark);
    theme::usePalette(*qApp, dark ? theme::darkPalette() : theme::lightPalette());
    ShownScreen s(index, QSize(1024, 768));
    QVERIFY(s.exposed);
    const QImage shot = s.screen->grab().toImage();
    QStringList faint;
    for (QWidget* w : textWidgets(s.screen.get())) {
        if (!w->isEnabled())
            continue;
        QString colours;
        const double ratio = contrastOf(w, shot, &colours);
        if (ratio < m_worst.ratio) {
            m_worst.ratio = ratio;
            m_worst.pair = QStringLiteral("%1 on %2 (%3, %4)")
                               .arg(describe(w), QLatin1String(screenCases()[index].name), colours,
                                    dark ? QLatin1String("dark") : QLatin1String("light"));
        }
        if (ratio < 4.5)
            faint << QStringLiteral("%1: %2, %3").arg(describe(w), colours).arg(ratio, 0, 'f', 2);
    }
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
}

// Every control and text inside its window, not clipped by what holds it, and
// every text as wide as its control at most.
void TestLook::fitsTheScreen() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    ShownScreen s(index, size);
    QVERIFY(s.exposed);
    QWidget* window = s.screen->window();
    QStringList problems;
    if (window->width() > size.width() || window->height() > size.height())
        problems << QStringLiteral("the window is %1x%2").arg(window->width()).arg(window->height());
    const QList<QWidget*> texts = textWidgets(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window || scrolled(w, window))
            continue;
        // Cut off: some part of it lies outside something that holds it.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect inP(w->mapTo(p, QPoint(0, 0)), w->size());
            if (!p->rect().contains(inP)) {
                problems << QStringLiteral("%1 is cut off by %2").arg(describe(w), describe(p));
                break;
            }
            if (p == window)
                break;
        }
        if (!texts.contains(w))
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (Qt::mightBeRichText(l->text()))
                continue;
            const QRect room = l->contentsRect();
            if (l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height() + 1)
                    problems << QStringLiteral("%1 needs %2 high, has %3")
                                    .arg(describe(w))
                                    .arg(l->heightForWidth(l->width()))
                                    .arg(l->height());
            } else {
                int widest = 0;
                for (const QString& line : l->text().split(u'\n'))
                    widest = std::max(widest, fm.horizontalAdvance(QString(line).remove(u'&')));
                if (widest > room.width())
                    problems
                        << QStringLiteral("%1 needs %2 wide, has %3").arg(describe(w)).arg(widest).arg(room.width());
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            int need = fm.horizontalAdvance(QString(b->text()).remove(u'&'));
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
                need = b->sizeHint().width();
            if (need > b->width())
                problems << QStringLiteral("%1 needs %2 wide, has %3").arg(describe(w)).arg(need).arg(b->width());
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// Under a dark palette no text keeps a colour of its own on a background the
// palette paints: no style sheet names a colour for text, a label or button
// draws its text in a colour of the palette or paints its own background too,
// and a run of a document shown in a box stands out from the box's background.
void TestLook::textTakesThePalettesColours() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    QApplication::setPalette(theme::darkPalette());
    ShownScreen s(index, size);
    QVERIFY(s.exposed);
    static const QRegularExpression textColour(QStringLiteral("(^|[^-\\w])color\\s*:\\s*(?!palette\\()"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList fixed;
    QList<QWidget*> all = s.screen->findChildren<QWidget*>();
    all.prepend(s.screen.get());
    for (QWidget* w : all) {
        if (!w->isVisible())
            continue;
        if (w->styleSheet().contains(textColour))
            fixed << QStringLiteral("%1: style sheet \"%2\"").arg(describe(w), w->styleSheet());
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
            const QPalette own = w->palette();
            const QPalette given = QApplication::palette(w);
            const QColor text = own.color(QPalette::Active, w->foregroundRole());
            // A colour of the palette's own, in whatever role (the calendar's
            // month on its highlighted bar), changes with the palette.
            bool fromPalette = false;
            for (int role = 0; role < QPalette::NColorRoles && !fromPalette; ++role)
                fromPalette = given.color(QPalette::Active, QPalette::ColorRole(role)) == text;
            const bool ownBackground =
                w->autoFillBackground() && own.color(w->backgroundRole()) != given.color(w->backgroundRole());
            if (!fromPalette && !ownBackground)
                fixed << QStringLiteral("%1: text %2").arg(describe(w), text.name());
        }
        if (auto* box = qobject_cast<QTextEdit*>(w)) {
            const QColor base = box->palette().color(QPalette::Base);
            for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat f = it.fragment().charFormat();
                    // Below 3 to 1 a run cannot be read; a coloured word
                    // that marks a state (a red "NOT SETUP") may stay its colour.
                    if (f.foreground().style() != Qt::NoBrush && theme::contrast(f.foreground().color(), base) < 3)
                        fixed << QStringLiteral("%1: \"%2\" in %3")
                                     .arg(describe(w), it.fragment().text().left(30), f.foreground().color().name());
                }
        }
    }
    QVERIFY2(fixed.isEmpty(), qPrintable(fixed.join(QStringLiteral("; "))));
}

void TestLook::cleanupTestCase() {
    qInfo("lowest contrast: %.2f, %s", m_worst.ratio, qPrintable(m_worst.pair));
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
