#pragma once

// The texts a command shows when it fails, and a report's header: the window
// shows them in its boxes, the command line prints them.

#include <string>

#include "platform/app_error.h"
#include "platform/local_date.h"

namespace mxv {

// A failure nothing else reports: "Systemerror:  N", the description and the
// source, each on a line of its own.
std::string SystemErrorText(const AppError& error);

// A device file command's failure: number, message 3023, source, the
// description; a system failure adds cancelMessage on a line of its own, an
// own error is prefixed "System Error:  " where ownErrorPrefix.
std::string FileErrorText(const AppError& error, int cancelMessage, bool ownErrorPrefix,
                          int language);

// A project command's failure, as the save (save) or the load words it.
std::string ProjectErrorText(const AppError& error, bool save, int language);

// The export's failure: a system failure adds message 3011.
std::string ExportErrorText(const AppError& error, int language);

// The view's header: the file information and the step's name under their
// labels (3107, 3109), and the rule.
std::string ViewHeaderText(const std::string& fileInfoText, const std::string& stepName,
                           int language);

// A report's date: mm-dd-yyyy.
std::string FormatReportDate(const CalendarDate& date);

// The block before the list in an export (title 3105) or a print (3108):
// title, date, 75 "-" and an empty line, each line ending in CR LF.
std::string ReportHeader(int titleMessage, const CalendarDate& today, int language);

}  // namespace mxv
