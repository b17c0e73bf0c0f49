#pragma once

#include "documents/ComposedDocument.h"

class QTextCharFormat;
class QTextDocument;
class QTextEdit;

namespace kelvo {

QTextCharFormat charFormat(const CharStyle& style);

// Replaces the whole content of `target` with the composed document, run for
// run and paragraph for paragraph, so that what is shown and printed matches
// what is written to the rich-text file.
void fillTextDocument(QTextDocument& target, const ComposedDocument& doc);

// Shows the document in a box the user reads but does not edit, scrolled to
// its top.
void showComposed(QTextEdit& box, const ComposedDocument& doc);

}  // namespace kelvo
