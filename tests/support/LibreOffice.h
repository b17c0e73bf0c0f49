#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include "documents/ComposedDocument.h"

// The real-peer checks: what the programs write is opened by a real word
// processor and spreadsheet (LibreOffice, headless) and read back.
namespace kelvo::test {

// Why the office suite cannot be used here, or empty when it can.
QString officeMissingReason();

struct Converted {
    QByteArray bytes;  // the converted file
    QString error;     // what went wrong, with the suite's own output
    bool ok() const { return error.isEmpty(); }
};

// Runs `soffice --headless --convert-to <target>` on a copy of `input`. Every
// call has a profile of its own, so tests running side by side never share one.
// `inputFilter` is passed as --infilter when given.
Converted convertWithOffice(const QString& input, const QString& target, const QString& inputFilter = {});

// A flat OpenDocument text read back as our own paragraphs and runs: fonts by
// family name (not the face the reader substituted), sizes in whole points,
// colours as 0xRRGGBB with "automatic" as black. Adjacent runs of one style are
// joined; `mark` holds the style of an empty paragraph.
QList<Paragraph> readFlatOdt(const QByteArray& xml, QString* error = nullptr);

// A rich-text file as the word processor reads it.
Converted convertRtfToFlatOdt(const QString& rtfPath);

// The cells of a comma-separated file in the data files' code page, as the
// spreadsheet shows them. Empty rows at the end are left out.
QList<QStringList> readCsvWithCalc(const QString& csvPath, QString* error);

}  // namespace kelvo::test

// Skips the calling test, naming why, when the office suite is not installed.
#define KELVO_REQUIRE_OFFICE()                                          \
    do {                                                                \
        const QString kelvoWhyNot = kelvo::test::officeMissingReason(); \
        if (!kelvoWhyNot.isEmpty())                                     \
            QSKIP(qPrintable(kelvoWhyNot));                             \
    } while (false)
