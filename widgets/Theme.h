#pragma once

#include <QString>

#include <initializer_list>

class QApplication;
class QColor;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPalette;
class QWidget;

namespace kelvo::theme {

// One look for every window of both programs, set once at start-up: the soft
// background of the schedule screen, dark text, and a slate-blue accent for
// selections. A palette that is dark already (a dark desktop, the platform's
// high contrast) is the user's choice and stays as it is.
void apply(QApplication& app);

// Puts a palette on every window, with a style that draws every control from
// it. Windows' own style paints buttons and headers as the desktop's light
// pictures whatever the palette says, so a dark palette's light text would
// stand on white there: under a dark palette Fusion takes its place, and the
// style comes back with a light palette.
void usePalette(QApplication& app, const QPalette& palette);

// The programs' palette, as apply() sets it on a light desktop.
QPalette lightPalette();
// A dark palette, to see every window under one (tests, the gallery).
QPalette darkPalette();

// True when the palette draws light text on a dark window: a light picture
// behind such text would take its contrast away.
bool isDark(const QPalette& palette);

// WCAG 2 contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);

// The widest a setup screen's content grows: lines and rows past this are hard
// to follow across a wide screen.
inline constexpr int kReadableWidth = 880;

// A heading that says where the user is, in the palette's own text colour.
// Named "lblHeading".
QLabel* heading(const QString& text, QWidget* parent);

// Gives a screen's own title label the heading's look.
void styleHeading(QLabel* label);

// A frame of related fields under a caption.
QGroupBox* group(const QString& caption, QWidget* parent);

// The buttons of a window in one row at its right, in the order given: the
// action, then Close or Cancel.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

// Lays a setup screen out the one way they all share: the heading at the top,
// the content in a column no wider than kReadableWidth and centred with
// margins, and the buttons at the bottom right in the order given (the action,
// then Close or Cancel). A window whose texts are all its own has no heading
// (null): its title says where the user is. The screen must not have a layout yet.
void frame(QWidget* screen, QLabel* heading, QLayout* content, std::initializer_list<QWidget*> buttons);

}  // namespace kelvo::theme
