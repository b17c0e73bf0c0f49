/*
 * Builds the light and dark palettes, decides which one the application shows, and lays out
 * screens in a shared shape. apply() looks at the current palette first: a dark one stays and only
 * the style is fitted to it, while a light one is replaced through usePalette(). The dark test and
 * contrast() both rest on the same luminance calculation. A style replaced for a dark palette is
 * remembered in a static, so a later light palette can restore it. The layout helpers build on
 * each other, with frame() placing the row that buttonRow() makes.
 */
#include "Theme.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kelvo::theme {

namespace {

// The schedule screen's background runs from almost white to this soft blue-grey.
const QColor kWindow(0xee, 0xf3, 0xf7);
const QColor kWindowText(0x1f, 0x2d, 0x3a);
const QColor kButton(0xf7, 0xf9, 0xfb);
const QColor kAccent(0x2f, 0x5a, 0x82);
const QColor kDisabledText(0x6b, 0x77, 0x83);

// Turns an 8-bit sRGB channel into linear light from 0 to 1. Very dark values use the straight
// segment: 10 / 255 is about 0.0392 and is divided by 12.92, while 11 / 255 is about 0.0431 and
// takes the power curve.
double channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Inactive gets the active colour, so a selection looks the same when its window loses the focus.
void setBoth(QPalette& p, QPalette::ColorRole role, const QColor& active, const QColor& disabled) {
    p.setColor(QPalette::Active, role, active);
    p.setColor(QPalette::Inactive, role, active);
    p.setColor(QPalette::Disabled, role, disabled);
}

}  // namespace

QPalette lightPalette() {
    QPalette p;
    setBoth(p, QPalette::Window, kWindow, kWindow);
    setBoth(p, QPalette::WindowText, kWindowText, kDisabledText);
    // A disabled field takes the window's colour as its base, so it blends into the background.
    setBoth(p, QPalette::Base, Qt::white, kWindow);
    setBoth(p, QPalette::AlternateBase, kButton, kButton);
    setBoth(p, QPalette::Text, Qt::black, kDisabledText);
    setBoth(p, QPalette::PlaceholderText, kDisabledText, kDisabledText);
    setBoth(p, QPalette::Button, kButton, kWindow);
    setBoth(p, QPalette::ButtonText, kWindowText, kDisabledText);
    setBoth(p, QPalette::Highlight, kAccent, kDisabledText);
    setBoth(p, QPalette::HighlightedText, Qt::white, Qt::white);
    setBoth(p, QPalette::ToolTipBase, Qt::white, Qt::white);
    setBoth(p, QPalette::ToolTipText, Qt::black, Qt::black);
    setBoth(p, QPalette::Link, kAccent, kDisabledText);
    setBoth(p, QPalette::BrightText, Qt::white, Qt::white);
    // Without a colour group, setColor() fills all three groups, so these bevel shades are the
    // same for disabled controls.
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xdd, 0xe5, 0xec));
    p.setColor(QPalette::Mid, QColor(0xa9, 0xb8, 0xc6));
    p.setColor(QPalette::Dark, QColor(0x7f, 0x97, 0xae));
    p.setColor(QPalette::Shadow, QColor(0x40, 0x4c, 0x58));
    return p;
}

QPalette darkPalette() {
    const QColor window(0x22, 0x26, 0x2b);
    const QColor text(0xee, 0xee, 0xee);
    const QColor disabled(0x9a, 0x9a, 0x9a);
    QPalette p;
    setBoth(p, QPalette::Window, window, window);
    setBoth(p, QPalette::WindowText, text, disabled);
    setBoth(p, QPalette::Base, QColor(0x18, 0x1b, 0x1f), window);
    setBoth(p, QPalette::AlternateBase, QColor(0x2a, 0x2f, 0x35), QColor(0x2a, 0x2f, 0x35));
    setBoth(p, QPalette::Text, text, disabled);
    setBoth(p, QPalette::PlaceholderText, disabled, disabled);
    setBoth(p, QPalette::Button, QColor(0x33, 0x38, 0x3f), window);
    setBoth(p, QPalette::ButtonText, text, disabled);
    // The highlight is light here, so its text is black, the reverse of the light palette's
    // pairing. Change the two together.
    setBoth(p, QPalette::Highlight, QColor(0x7f, 0xb2, 0xe5), disabled);
    setBoth(p, QPalette::HighlightedText, Qt::black, Qt::black);
    setBoth(p, QPalette::ToolTipBase, window, window);
    setBoth(p, QPalette::ToolTipText, text, text);
    setBoth(p, QPalette::Link, QColor(0x9c, 0xc8, 0xf2), disabled);
    setBoth(p, QPalette::BrightText, Qt::white, Qt::white);
    p.setColor(QPalette::Light, QColor(0x4a, 0x50, 0x58));
    p.setColor(QPalette::Midlight, QColor(0x3a, 0x40, 0x47));
    p.setColor(QPalette::Mid, QColor(0x2c, 0x31, 0x37));
    p.setColor(QPalette::Dark, QColor(0x12, 0x14, 0x17));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

// Compares the two colours with each other, not with a fixed threshold; equal luminance counts as
// light.
bool isDark(const QPalette& palette) {
    return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// Under a dark palette, a style that draws every control from the palette.
void fitStyleTo(QApplication& app, const QPalette& palette) {
    // The style set aside for a dark palette, to come back with a light one.
    static QString setAside;
    const QString style = app.style()->name();
    // A second dark call finds Fusion active and enters neither branch, so the remembered name
    // survives until a light palette comes. Any other style is left alone in both directions.
    if (isDark(palette) && style.compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) == 0) {
        setAside = style;
        app.setStyle(QStringLiteral("fusion"));
    } else if (!isDark(palette) && !setAside.isEmpty()) {
        app.setStyle(setAside);
        setAside.clear();
    }
}

}  // namespace

void usePalette(QApplication& app, const QPalette& palette) {
    // The style goes first, so that the palette given here has the last word after a style switch.
    fitStyleTo(app, palette);
    app.setPalette(palette);
}

void apply(QApplication& app) {
    // A dark desktop's palette is left to follow the desktop.
    if (isDark(QApplication::palette())) {
        fitStyleTo(app, QApplication::palette());
        return;
    }
    usePalette(app, lightPalette());
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblHeading"));
    styleHeading(label);
    return label;
}

// Scales the label's current font, so call it once per label: 10 pt becomes 16 pt, and a second
// call would make it 25.6 pt. The font must be sized in points, since pointSizeF() is -1 for one
// sized in pixels.
void styleHeading(QLabel* label) {
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    label->setFont(f);
}

QGroupBox* group(const QString& caption, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    return box;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch before the buttons takes the spare width and pushes them to the right.
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

void frame(QWidget* screen, QLabel* heading, QLayout* content, std::initializer_list<QWidget*> buttons) {
    auto* column = new QVBoxLayout;
    column->setSpacing(14);
    if (heading)
        column->addWidget(heading);
    // Only the content has a stretch factor, so it takes the spare height and the buttons stay at
    // the bottom.
    column->addLayout(content, 1);
    column->addLayout(buttonRow(buttons));

    // The column holds its content at a readable width, centred; on a small
    // screen it takes the whole width less the margins.
    auto* page = new QWidget(screen);
    page->setObjectName(QStringLiteral("wgtPage"));
    page->setMaximumWidth(kReadableWidth);
    page->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);

    auto* outer = new QHBoxLayout(screen);
    outer->setContentsMargins(24, 20, 24, 20);
    // The page alone has a stretch factor, so it grows first; the side stretches share what is
    // left once it reaches its maximum. On a screen 1280 wide, the margins leave 1232, the page
    // takes 880 and each side gets about 176.
    outer->addStretch(0);
    outer->addWidget(page, 1);
    outer->addStretch(0);
}

}  // namespace kelvo::theme
