#pragma once

#include <QList>
#include <QString>

namespace kelvo {

// 0xRRGGBB: common stays free of QtGui, so no QColor here.
using TextColour = quint32;
inline constexpr TextColour kBlack = 0x000000;
inline constexpr TextColour kRed = 0xFF0000;

enum class Alignment { Left, Centre, Right };

struct CharStyle {
    QString family = QStringLiteral("Times New Roman");
    int points = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    TextColour colour = kBlack;

    friend bool operator==(const CharStyle&, const CharStyle&) = default;
};

struct Run {
    QString text;
    CharStyle style;

    friend bool operator==(const Run&, const Run&) = default;
};

struct Paragraph {
    Alignment alignment = Alignment::Left;
    QList<Run> runs;
    // The style in force where the paragraph ends: it sets the height of an
    // empty line, so a blank line after a 14 pt heading is 14 pt tall.
    CharStyle mark;

    QString text() const;
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

// Formatted text built as a word processor's user types it: attributes stay in
// force until changed, and a line break ends a paragraph. The same document is
// written as a rich-text file, shown on screen and printed.
//
//   doc.font("Times New Roman", 20).bold().underline().text("Title").newLine();
//   doc.size(14).underline(false).newLine();
class ComposedDocument {
public:
    ComposedDocument();

    ComposedDocument& font(const QString& family, int points);
    ComposedDocument& family(const QString& family);
    ComposedDocument& size(int points);
    ComposedDocument& bold(bool on = true);
    ComposedDocument& italic(bool on = true);
    ComposedDocument& underline(bool on = true);
    ComposedDocument& colour(TextColour rgb);
    // Neither bold, italic nor underlined, in black; font and size stay.
    ComposedDocument& plain();
    // Sets the alignment of the paragraph being written and of those after it.
    ComposedDocument& align(Alignment alignment);

    // A line break inside the text ends the paragraph as newLine() does; a tab
    // is kept; any other control character becomes a space, so that a stray
    // byte in a data file can never end up as markup or an invisible glyph.
    ComposedDocument& text(const QString& text);
    ComposedDocument& newLine(int count = 1);

    const CharStyle& style() const { return m_style; }
    Alignment alignment() const { return m_paragraphs.constLast().alignment; }

    // Every paragraph, the last one still open (empty after a final line break).
    const QList<Paragraph>& paragraphs() const { return m_paragraphs; }
    // How many of them a reader sees: the empty paragraph after a final line
    // break is only where the caret stands, not a blank line of its own.
    qsizetype shownParagraphs() const;
    // The paragraphs' text joined by "\n".
    QString plainText() const;
    bool isEmpty() const;

private:
    void append(const QString& text);
    ComposedDocument& restyled();

    CharStyle m_style;
    QList<Paragraph> m_paragraphs;
};

}  // namespace kelvo
