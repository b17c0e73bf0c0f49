#pragma once

#include <QByteArray>
#include <QString>

#include "documents/ComposedDocument.h"

namespace kelvo {

// The one rich-text writer for every document the programs hand to a word
// processor. The file is 7-bit: text in the data files' code page is written
// as \'hh escapes, anything beyond it as \uN with "?" for older readers.
QByteArray toRtf(const ComposedDocument& doc);

// The text of one run with RTF's special characters escaped.
QByteArray rtfEscaped(const QString& text);

// Replaces the file whole and atomically. Returns an empty string on success,
// otherwise a message that names the file.
[[nodiscard]] QString writeRtf(const QString& path, const ComposedDocument& doc);

}  // namespace kelvo
