#pragma once

#include <QStringList>

#include "ui/shell.h"

class QPrinter;

namespace mxv {

// Lays the job's text out line by line on the printer, a new page whenever the
// next line would cross the bottom margin. Margins count from the paper's
// edges, whatever the printer cannot print on; lines too long for the width
// wrap, tabs stop every eight characters of the job's font, as in the view.
// Throws AppError when the printer does not start.
void PrintPlainDocument(QPrinter& printer, const PrintJob& job);

// The font families a print can ask for: the system's, plus "Courier New"
// where the system maps that name to a metric-compatible stand-in, as
// fontconfig does with Liberation Mono.
QStringList PrintFontFamilies();

}  // namespace mxv
