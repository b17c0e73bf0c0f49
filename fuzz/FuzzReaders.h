#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Every reader of a stored file, driven by arbitrary bytes. The fuzz targets
// feed them generated inputs; the regression test feeds them the inputs that
// once made a reader crash, hang or misbehave. A reader returns for any input:
// empty, or a description of a result that cannot be right (a record that is
// not written back as read, a name offered that cannot be found).
namespace kelvo::fuzz {

// Targets that read several files take them from one input, split at this line.
inline const QByteArray kPartSeparator = QByteArrayLiteral("\n--8<--\n");

// The parts of an input, split at each kPartSeparator.
QList<QByteArray> splitParts(const QByteArray& input);

using Reader = QString (*)(const QByteArray& input);

struct NamedReader {
    const char* name;
    Reader read;
};

const QList<NamedReader>& readers();

// Null when no reader has that name.
Reader readerNamed(const QString& name);

}  // namespace kelvo::fuzz
