/*
 * Turns a composed document into Qt rich text, for a text document or for a read-only box on
 * screen. fillTextDocument replaces the target's content, giving each shown paragraph a block and
 * each run its own character format. showComposed fills the box's document the same way, then
 * changes the colour of black runs and scrolls to the top.
 */
#include "ComposedView.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>

namespace kelvo {

namespace {

QTextBlockFormat blockFormat(Alignment a) {
    QTextBlockFormat f;
    switch (a) {
        case Alignment::Left: f.setAlignment(Qt::AlignLeft); break;
        case Alignment::Centre: f.setAlignment(Qt::AlignHCenter); break;
        case Alignment::Right: f.setAlignment(Qt::AlignRight); break;
    }
    return f;
}

}  // namespace

QTextCharFormat charFormat(const CharStyle& style) {
    QTextCharFormat f;
    f.setFontFamilies({style.family});
    // Qt needs a point size above zero, so 0 or less becomes 1.
    f.setFontPointSize(qMax(1, style.points));
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    f.setFontUnderline(style.underline);
    // The style's colour carries no alpha, so the top byte is filled in to make it opaque.
    f.setForeground(QColor::fromRgb(QRgb(0xFF000000u | style.colour)));
    return f;
}

void fillTextDocument(QTextDocument& target, const ComposedDocument& doc) {
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    const QList<Paragraph>& paragraphs = doc.paragraphs();
    for (qsizetype i = 0; i < doc.shownParagraphs(); ++i) {
        const Paragraph& p = paragraphs[i];
        // Even a cleared document holds one block, so the first paragraph formats that one;
        // inserting a block for it would leave an empty line on top.
        if (i == 0) {
            cursor.setBlockFormat(blockFormat(p.alignment));
            cursor.setBlockCharFormat(charFormat(p.mark));
        } else {
            // The mark's format gives a paragraph without runs its line height.
            cursor.insertBlock(blockFormat(p.alignment), charFormat(p.mark));
        }
        for (const Run& r : p.runs)
            cursor.insertText(r.text, charFormat(r.style));
    }
    cursor.endEditBlock();
}

void showComposed(QTextEdit& box, const ComposedDocument& doc) {
    box.setReadOnly(true);
    fillTextDocument(*box.document(), doc);
    // On screen the document's black is the box's own text colour, which a
    // dark palette makes light; printed, it stays black on the paper. A run
    // in a colour of its own (a red warning) keeps it.
    QList<std::pair<int, int>> black;
    // Positions are gathered first, because changing formats during the walk could merge or split
    // the fragments being iterated. Recolouring moves no text, so they stay valid.
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().foreground().color() == Qt::black)
                black.append({it.fragment().position(), it.fragment().length()});
    QTextCursor cursor(box.document());
    for (const auto& [from, length] : black) {
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        // With the run selected, this reads the format of its last character, which the whole
        // fragment shares; only the foreground is then removed.
        QTextCharFormat f = cursor.charFormat();
        f.clearForeground();
        cursor.setCharFormat(f);
    }
    box.moveCursor(QTextCursor::Start);
    box.ensureCursorVisible();
}

}  // namespace kelvo
