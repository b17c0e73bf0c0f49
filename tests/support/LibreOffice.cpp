/*
 * Opens written documents with LibreOffice and turns the result into paragraphs or cells that
 * tests can compare. convertWithOffice runs the suite once and hands back the bytes of the one
 * file it made, or an error. For rich text, convertRtfToFlatOdt supplies flat XML, which
 * readFlatOdt reads in a single pass, collecting styles first and resolving them for each piece of
 * text. For spreadsheets, readCsvWithCalc sends a file through the suite and splits the
 * tab-separated output into cells.
 */
#include "LibreOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include "core/TextFile.h"

namespace kelvo::test {

namespace {

// The names are tried in order, and an empty result means that neither is on the search path.
QString officeProgram() {
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

}  // namespace

QString officeMissingReason() {
    if (officeProgram().isEmpty())
        return QStringLiteral(
            "LibreOffice (soffice) is not installed, so no real word processor or spreadsheet can open the "
            "output; scripts/install-deps.sh installs it");
    return {};
}

// The profile and the output folder live in a temporary directory that goes away on return, so the
// result is read into memory before then. Callers tell success from failure by ok(), which looks
// only at the error text, so each failing path must set one.
Converted convertWithOffice(const QString& input, const QString& target, const QString& inputFilter) {
    Converted out;
    const QString program = officeProgram();
    if (program.isEmpty()) {
        out.error = officeMissingReason();
        return out;
    }
    QTemporaryDir work;
    const QString profile = work.filePath(QStringLiteral("profile"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);

    // The suite expects this setting as a file URL, not as a plain path.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck")};
    if (!inputFilter.isEmpty())
        args << QStringLiteral("--infilter=") + inputFilter;
    args << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir") << outDir << input;

    QProcess office;
    // With both channels merged, whatever the suite prints as an error also reaches the failure
    // text below.
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(program, args);
    // The first start of a fresh profile takes several seconds on a busy machine.
    if (!office.waitForFinished(180000)) {
        // A program that could not be started arrives here as well, since waitForFinished is false
        // then too. Waiting again after the kill lets the process end before its working directory
        // is removed.
        office.kill();
        office.waitForFinished();
        out.error = QStringLiteral("soffice did not finish converting %1").arg(input);
        return out;
    }
    const QString said = QString::fromLocal8Bit(office.readAll());
    const QFileInfoList made = QDir(outDir).entryInfoList(QDir::Files);
    // The exit code alone does not settle it: an exit of 0 with no output file is a failure too.
    // Exactly one file is required because the code below reads the first.
    if (office.exitCode() != 0 || made.size() != 1) {
        out.error = QStringLiteral("soffice could not convert %1 to %2 (exit %3): %4")
                        .arg(input, target)
                        .arg(office.exitCode())
                        .arg(said);
        return out;
    }
    QFile f(made.first().filePath());
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("Cannot read %1").arg(f.fileName());
        return out;
    }
    out.bytes = f.readAll();
    return out;
}

// The flat form is one plain XML file rather than a zipped package, so readFlatOdt can parse the
// bytes directly.
Converted convertRtfToFlatOdt(const QString& rtfPath) {
    return convertWithOffice(rtfPath, QStringLiteral("fodt"));
}

namespace {

// One style of the flat file: its own properties and the one it inherits from.
struct OdtStyle {
    // Empty when the style inherits from none, which ends the walk in find.
    QString parent;
    QHash<QString, QString> props;  // text and paragraph properties by local name
};

class OdtStyles {
public:
    // The family is part of the key because styles of different families may share a name. A
    // family's default is stored under an empty name, as in "paragraph/".
    void add(const QString& family, const QString& name, OdtStyle style) {
        m_styles.insert(family + u'/' + name, std::move(style));
    }
    // A family with a space in it may come quoted: 'Liberation Sans' is stored without its quotes,
    // so it compares equal to a plain family name.
    void addFont(const QString& name, QString family) {
        family.remove(u'\'');
        family.remove(u'"');
        m_fonts.insert(name, family);
    }

    // Looks the property up along the inheritance chain, then in the family's default.
    QString find(const QString& family, const QString& name, const QString& prop) const {
        QString current = name;
        // The limit of 32 steps ends the walk even if styles name each other as parents in a
        // circle.
        for (int depth = 0; depth < 32 && !current.isEmpty(); ++depth) {
            const auto it = m_styles.constFind(family + u'/' + current);
            if (it == m_styles.constEnd())
                break;
            if (it->props.contains(prop))
                return it->props.value(prop);
            current = it->parent;
        }
        // Reached when no style in the chain has the property. The empty name selects the family's
        // default, and without one the result is an empty string.
        return m_styles.value(family + u'/').props.value(prop);
    }

    // A span's property, falling back to its paragraph's.
    QString spanFind(const QString& textStyle, const QString& paraStyle, const QString& prop) const {
        if (!textStyle.isEmpty()) {
            // This lookup includes the default of the text family, so the paragraph style is asked
            // only when that gives nothing either.
            const QString v = find(QStringLiteral("text"), textStyle, prop);
            if (!v.isEmpty())
                return v;
        }
        return find(QStringLiteral("paragraph"), paraStyle, prop);
    }

    CharStyle charStyle(const QString& textStyle, const QString& paraStyle) const {
        CharStyle s;
        const QString font = spanFind(textStyle, paraStyle, QStringLiteral("font-name"));
        // A font name without a declaration stands for its own family.
        s.family = m_fonts.value(font, font);
        QString size = spanFind(textStyle, paraStyle, QStringLiteral("font-size"));
        size.remove(QStringLiteral("pt"));
        // "10.5pt" loses its unit and rounds to 11; a size found nowhere becomes 0.
        s.points = qRound(size.toDouble());
        const QString weight = spanFind(textStyle, paraStyle, QStringLiteral("font-weight"));
        // The weight may be a word or a number: "bold" matches directly, and "700" passes as at
        // least 600. Other words convert to 0 and count as not bold.
        s.bold = weight == u"bold" || weight.toInt() >= 600;
        s.italic = spanFind(textStyle, paraStyle, QStringLiteral("font-style")) == u"italic";
        const QString ul = spanFind(textStyle, paraStyle, QStringLiteral("text-underline-style"));
        s.underline = !ul.isEmpty() && ul != u"none";
        const QString colour = spanFind(textStyle, paraStyle, QStringLiteral("color"));
        // "#ff0000" becomes 0xff0000. A value without the hash sign, or none at all, counts as
        // black.
        s.colour = colour.startsWith(u'#') ? colour.mid(1).toUInt(nullptr, 16) : kBlack;
        return s;
    }

    Alignment alignment(const QString& paraStyle) const {
        const QString a = find(QStringLiteral("paragraph"), paraStyle, QStringLiteral("text-align"));
        if (a == u"center")
            return Alignment::Centre;
        if (a == u"end" || a == u"right")
            return Alignment::Right;
        // Justified text, "start" and a missing value all count as left.
        return Alignment::Left;
    }

private:
    QHash<QString, OdtStyle> m_styles;
    QHash<QString, QString> m_fonts;
};

// The reader delivers one stretch of text in pieces, for example around a space element. Joining
// neighbours of equal style makes "a", two spaces and "b" a single run, so the comparison does not
// depend on how the file was cut up.
void appendRun(Paragraph& p, const QString& text, const CharStyle& style) {
    if (text.isEmpty())
        return;
    if (!p.runs.isEmpty() && p.runs.last().style == style)
        p.runs.last().text += text;
    else
        p.runs.append(Run{text, style});
}

}  // namespace

// Malformed XML ends the loop early; the paragraphs read up to then are still returned, with the
// reason in error when the caller passed one.
QList<Paragraph> readFlatOdt(const QByteArray& xml, QString* error) {
    OdtStyles styles;
    QList<Paragraph> paragraphs;
    QXmlStreamReader r(xml);

    // Styles come before the body, so each span's style is known when it is met.
    OdtStyle* current = nullptr;
    // Filled while a style element is open and stored at its end tag; current points here only in
    // between, so property elements outside a style are ignored.
    OdtStyle pending;
    QString pendingKey[2];
    bool inBody = false;
    QString paraStyle;
    QStringList spanStyles;
    Paragraph* para = nullptr;

    while (!r.atEnd()) {
        r.readNext();
        const QStringView name = r.name();
        if (r.isStartElement()) {
            const QXmlStreamAttributes a = r.attributes();
            if (name == u"font-face") {
                styles.addFont(a.value(QStringLiteral("style:name")).toString(),
                               a.value(QStringLiteral("svg:font-family")).toString());
            } else if (!inBody && (name == u"style" || name == u"default-style")) {
                pending = OdtStyle{a.value(QStringLiteral("style:parent-style-name")).toString(), {}};
                pendingKey[0] = a.value(QStringLiteral("style:family")).toString();
                // A default style gets the empty name under which find looks last.
                pendingKey[1] = name == u"style" ? a.value(QStringLiteral("style:name")).toString() : QString();
                current = &pending;
            } else if (current && (name == u"text-properties" || name == u"paragraph-properties")) {
                // Text and paragraph properties share one table under their names without prefix,
                // so fo:font-size is found as "font-size".
                for (const QXmlStreamAttribute& at : a)
                    current->props.insert(at.name().toString(), at.value().toString());
            } else if (name == u"body") {
                inBody = true;
            } else if (inBody && (name == u"p" || name == u"h")) {
                paraStyle = a.value(QStringLiteral("text:style-name")).toString();
                // The paragraph's own style is kept as its mark, which gives an empty paragraph a
                // style to compare.
                paragraphs.append(Paragraph{styles.alignment(paraStyle), {}, styles.charStyle({}, paraStyle)});
                // The pointer holds only until the list grows; each new paragraph sets it afresh
                // and the end tag clears it.
                para = &paragraphs.last();
                spanStyles.clear();
            } else if (para && name == u"span") {
                spanStyles.append(a.value(QStringLiteral("text:style-name")).toString());
            } else if (para && name == u"s") {
                // The count is left out for a single space, so a missing text:c, read as 0, is
                // raised to 1.
                const int n = qMax(1, a.value(QStringLiteral("text:c")).toInt());
                // The innermost open span decides the style. Outside any span the index is -1, for
                // which value gives an empty name, and the paragraph style applies.
                appendRun(*para, QString(n, u' '),
                          styles.charStyle(spanStyles.value(spanStyles.size() - 1), paraStyle));
            } else if (para && name == u"tab") {
                appendRun(*para, QStringLiteral("\t"),
                          styles.charStyle(spanStyles.value(spanStyles.size() - 1), paraStyle));
            } else if (para && name == u"line-break") {
                appendRun(*para, QStringLiteral("\n"),
                          styles.charStyle(spanStyles.value(spanStyles.size() - 1), paraStyle));
            }
        } else if (r.isEndElement()) {
            if (current && (name == u"style" || name == u"default-style")) {
                // Stored only now, because the properties arrive as child elements after the start
                // tag.
                styles.add(pendingKey[0], pendingKey[1], pending);
                current = nullptr;
            } else if (para && name == u"span") {
                if (!spanStyles.isEmpty())
                    spanStyles.removeLast();
            } else if (para && (name == u"p" || name == u"h")) {
                para = nullptr;
            }
        } else if (r.isCharacters() && para) {
            appendRun(*para, r.text().toString(), styles.charStyle(spanStyles.value(spanStyles.size() - 1), paraStyle));
        }
    }
    if (r.hasError() && error)
        *error = r.errorString();
    return paragraphs;
}

QList<QStringList> readCsvWithCalc(const QString& csvPath, QString* error) {
    // In: comma, double quote, Windows-1252 (1), from line 1. Out: tab,
    // double quote, UTF-8 (76), each cell as the spreadsheet shows it.
    const Converted c = convertWithOffice(csvPath, QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76"),
                                          QStringLiteral("CSV:44,34,1,1"));
    if (!c.ok()) {
        if (error)
            *error = c.error;
        return {};
    }
    QList<QStringList> rows;
    for (const QString& line : splitLines(QString::fromUtf8(c.bytes))) {
        QStringList cells = line.split(u'\t');
        // Outer quotes are taken off and doubled ones halved: "a ""b""" becomes a "b". The length
        // check keeps a lone quote from counting as both the opening and the closing one.
        for (QString& cell : cells)
            if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                cell = cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        rows.append(cells);
    }
    // A row counts as empty when all its cells are. Only the end is trimmed, so an empty row
    // between filled ones keeps its place.
    while (!rows.isEmpty() && rows.last().join(QString()).isEmpty())
        rows.removeLast();
    return rows;
}

}  // namespace kelvo::test
