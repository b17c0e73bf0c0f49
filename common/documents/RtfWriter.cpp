#include "documents/RtfWriter.h"

#include <QStringList>

#include "core/TextFile.h"

namespace kelvo {

namespace {

// The font family class and pitch help a reader that lacks the font pick a
// look-alike: a fixed-pitch face keeps the columns of the schedule lines.
QByteArray fontClass(const QString& family) {
    const QString f = family.toLower();
    if (f.contains(u"courier") || f.contains(u"mono") || f.contains(u"consolas"))
        return "\\fmodern\\fprq1";
    if (f.contains(u"times") || f.contains(u"serif") || f.contains(u"georgia"))
        return "\\froman\\fprq2";
    if (f.contains(u"arial") || f.contains(u"helvetica") || f.contains(u"sans"))
        return "\\fswiss\\fprq2";
    return "\\fnil";
}

QByteArray alignmentWord(Alignment a) {
    switch (a) {
        case Alignment::Centre: return "\\qc";
        case Alignment::Right: return "\\qr";
        case Alignment::Left: break;
    }
    return "\\ql";
}

class Tables {
public:
    explicit Tables(const ComposedDocument& doc) {
        for (const Paragraph& p : doc.paragraphs()) {
            for (const Run& r : p.runs)
                add(r.style);
            add(p.mark);
        }
        if (m_fonts.isEmpty())
            m_fonts.append(CharStyle().family);
    }

    int font(const QString& family) const { return int(m_fonts.indexOf(family)); }
    // Index 0 is the reader's automatic colour; ours start at 1.
    int colour(TextColour c) const { return int(m_colours.indexOf(c)) + 1; }

    QByteArray fontTable() const {
        QByteArray out = "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            // A semicolon ends a font's entry, so none may stand inside its name.
            QString name = m_fonts[i];
            name.remove(u';');
            out += "{\\f" + QByteArray::number(i) + fontClass(m_fonts[i]) + "\\fcharset0 " + rtfEscaped(name) + ";}";
        }
        return out + "}";
    }

    QByteArray colourTable() const {
        QByteArray out = "{\\colortbl;";
        for (TextColour c : m_colours)
            out += "\\red" + QByteArray::number((c >> 16) & 0xFF) + "\\green" + QByteArray::number((c >> 8) & 0xFF) +
                   "\\blue" + QByteArray::number(c & 0xFF) + ";";
        return out + "}";
    }

private:
    void add(const CharStyle& s) {
        if (!m_fonts.contains(s.family))
            m_fonts.append(s.family);
        if (!m_colours.contains(s.colour))
            m_colours.append(s.colour);
    }

    QStringList m_fonts;
    QList<TextColour> m_colours;
};

// Every run restates its whole style after \plain, so no run depends on the
// one before it and a reader that drops a run keeps the rest right.
QByteArray styleWords(const CharStyle& s, const Tables& t) {
    QByteArray out =
        "\\plain\\f" + QByteArray::number(t.font(s.family)) + "\\fs" + QByteArray::number(qMax(1, s.points) * 2);
    if (s.bold)
        out += "\\b";
    if (s.italic)
        out += "\\i";
    if (s.underline)
        out += "\\ul";
    out += "\\cf" + QByteArray::number(t.colour(s.colour));
    return out + ' ';
}

}  // namespace

QByteArray rtfEscaped(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x80) {
            out += char(u);
        } else if (const QByteArray byte = encodeCp1252(QString(c)); byte != "?") {
            out += "\\'" + byte.toHex();
        } else {
            // RTF counts \u in signed 16 bits; a character beyond the basic plane
            // is written as its two surrogate halves, as word processors expect.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray toRtf(const ComposedDocument& doc) {
    const Tables tables(doc);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n";
    out += tables.fontTable() + "\r\n";
    out += tables.colourTable() + "\r\n";
    out += "\\viewkind4\r\n";

    const QList<Paragraph>& paragraphs = doc.paragraphs();
    const qsizetype shown = doc.shownParagraphs();
    for (qsizetype i = 0; i < shown; ++i) {
        const Paragraph& p = paragraphs[i];
        // Text after the last \par is the final paragraph: a mark there would
        // add a blank line the document does not have.
        const bool last = i + 1 == shown;
        out += "\\pard" + alignmentWord(p.alignment);
        for (const Run& r : p.runs)
            out += styleWords(r.style, tables) + rtfEscaped(r.text);
        // The paragraph mark carries the style in force at the line break.
        out += styleWords(p.mark, tables);
        if (!last)
            out += "\\par";
        out += "\r\n";
    }
    out += "}\r\n";
    return out;
}

QString writeRtf(const QString& path, const ComposedDocument& doc) {
    return writeBytes(path, toRtf(doc));
}

}  // namespace kelvo
