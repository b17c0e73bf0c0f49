/*
 * Builds styled text as a list of paragraphs, each made of runs that share one style. The setters
 * change a current style that applies to text added afterwards, and return the document so calls
 * can be chained. text() splits its input at line ends and hands the pieces to append() and
 * newLine(). There is at least one paragraph from construction on, and the last one is open for
 * writing.
 */
#include "documents/ComposedDocument.h"

namespace kelvo {

QString Paragraph::text() const {
    QString out;
    for (const Run& r : runs)
        out += r.text;
    return out;
}

ComposedDocument::ComposedDocument() {
    // The other methods take the last paragraph without checking, so the list must not start
    // empty.
    m_paragraphs.append(Paragraph{Alignment::Left, {}, m_style});
}

// Each setter also restyles the open paragraph's end, which is where the
// caret of a typing user stands.
ComposedDocument& ComposedDocument::restyled() {
    m_paragraphs.last().mark = m_style;
    return *this;
}

ComposedDocument& ComposedDocument::font(const QString& family, int points) {
    m_style.family = family;
    m_style.points = points;
    return restyled();
}
ComposedDocument& ComposedDocument::family(const QString& family) {
    m_style.family = family;
    return restyled();
}
ComposedDocument& ComposedDocument::size(int points) {
    m_style.points = points;
    return restyled();
}
ComposedDocument& ComposedDocument::bold(bool on) {
    m_style.bold = on;
    return restyled();
}
ComposedDocument& ComposedDocument::italic(bool on) {
    m_style.italic = on;
    return restyled();
}
ComposedDocument& ComposedDocument::underline(bool on) {
    m_style.underline = on;
    return restyled();
}
ComposedDocument& ComposedDocument::colour(TextColour rgb) {
    // Keeps the low 24 bits: 0xFF112233 is stored as 0x112233.
    m_style.colour = rgb & 0xFFFFFF;
    return restyled();
}

// Font family, size and alignment stay as they are.
ComposedDocument& ComposedDocument::plain() {
    m_style.bold = m_style.italic = m_style.underline = false;
    m_style.colour = kBlack;
    return restyled();
}

ComposedDocument& ComposedDocument::align(Alignment alignment) {
    // Applies to the whole open paragraph, including text already in it, and newLine() carries it
    // on.
    m_paragraphs.last().alignment = alignment;
    return *this;
}

ComposedDocument& ComposedDocument::text(const QString& text) {
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        append(text.mid(start, i - start));
        newLine();
        // A carriage return with a line feed counts as one break, so "a\r\nb" gives two
        // paragraphs, not three.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    append(text.mid(start));
    return *this;
}

void ComposedDocument::append(const QString& raw) {
    // No empty run is ever stored, so isEmpty() and shownParagraphs() can tell an empty paragraph
    // by its missing runs.
    if (raw.isEmpty())
        return;
    QString clean = raw;
    // Other control characters become one space each, so the length stays the same.
    for (QChar& c : clean)
        if (c != u'\t' && c.category() == QChar::Other_Control)
            c = u' ';
    QList<Run>& runs = m_paragraphs.last().runs;
    // Compares styles by value: switching bold on and off again between two pieces still leaves
    // one run.
    if (!runs.isEmpty() && runs.last().style == m_style)
        runs.last().text += clean;
    else
        runs.append(Run{clean, m_style});
}

ComposedDocument& ComposedDocument::newLine(int count) {
    for (int i = 0; i < count; ++i) {
        const Alignment kept = m_paragraphs.last().alignment;
        m_paragraphs.last().mark = m_style;
        m_paragraphs.append(Paragraph{kept, {}, m_style});
    }
    return *this;
}

QString ComposedDocument::plainText() const {
    QStringList lines;
    lines.reserve(m_paragraphs.size());
    for (const Paragraph& p : m_paragraphs)
        lines.append(p.text());
    return lines.join(u'\n');
}

qsizetype ComposedDocument::shownParagraphs() const {
    const qsizetype n = m_paragraphs.size();
    // Only one empty paragraph at the end is left out: "a\n" counts 1, "a\n\n" counts 2. A
    // document with a single empty paragraph still counts 1.
    return n > 1 && m_paragraphs.constLast().runs.isEmpty() ? n - 1 : n;
}

bool ComposedDocument::isEmpty() const {
    // A line break alone makes the document non-empty; style changes do not.
    return m_paragraphs.size() == 1 && m_paragraphs.first().runs.isEmpty();
}

}  // namespace kelvo
