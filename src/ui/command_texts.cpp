/*
 * Builds the failure texts and the report header from an AppError's number, source and description
 * and from the message table in the chosen language. ErrorLines gives the shared start. Each
 * command's text then adds its cancel message only for a system failure, that is, an AppError that
 * is not the program's own.
 */
#include "ui/command_texts.h"

#include <cstdio>

#include "channellist/channel_view.h"
#include "ui/messages.h"

namespace mxv {
namespace {

// Number, message 3023, source, CR LF, description: the start of every failure text.
std::string ErrorLines(const AppError& error, int language) {
  // Message 3023 sits between the number and the source with no blanks added, so any spacing comes
  // from its table text.
  return std::to_string(error.Number()) + GetMessageText(kMsgErrorIn, language) + error.Source() +
         "\r\n" + error.Description();
}

}  // namespace

std::string SystemErrorText(const AppError& error) {
  return "Systemerror:  " + std::to_string(error.Number()) + "\r\n" + error.Description() + "\r\n" +
         error.Source();
}

std::string FileErrorText(const AppError& error, int cancelMessage, bool ownErrorPrefix,
                          int language) {
  const std::string text = ErrorLines(error, language);
  // A system failure gets cancelMessage on a new line; an own error never does, and gets the
  // prefix only when the caller asks for it.
  if (!error.IsOwnError()) return text + "\r\n" + GetMessageText(cancelMessage, language);
  return ownErrorPrefix ? "System Error:  " + text : text;
}

std::string ProjectErrorText(const AppError& error, bool save, int language) {
  if (error.IsOwnError()) return ErrorLines(error, language);
  // The save puts its cancel message right after the description, with no line break.
  if (save) return ErrorLines(error, language) + GetMessageText(kMsgSavingCanceled, language);
  // The load's own wording: blanks around message 3023.
  return std::to_string(error.Number()) + " " + GetMessageText(kMsgErrorIn, language) + " " +
         error.Source() + "\r\n" + error.Description() + "\r\n" +
         GetMessageText(kMsgLoadingCanceled, language);
}

std::string ExportErrorText(const AppError& error, int language) {
  const std::string text = ErrorLines(error, language);
  // ".  " joins the description and message 3011 on one line.
  return error.IsOwnError() ? text : text + ".  " + GetMessageText(kMsgExportCanceled, language);
}

std::string ViewHeaderText(const std::string& fileInfoText, const std::string& stepName,
                           int language) {
  return ViewHeader(GetMessageText(kMsgFileInformation, language), fileInfoText,
                    GetMessageText(kMsgFrequencySteps, language), stepName);
}

std::string FormatReportDate(const CalendarDate& date) {
  char buf[16];
  // Each part is taken modulo its width so that the text fits the buffer: month 3 and day 7 give
  // "03-07", and a five-digit year keeps its last four digits.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.Month % 100, date.Day % 100,
                date.Year % 10000);
  return buf;
}

std::string ReportHeader(int titleMessage, const CalendarDate& today, int language) {
  // The last two CR LF pairs end the rule and leave the empty line before the list.
  return GetMessageText(titleMessage, language) + "\r\n" +
         GetMessageText(kMsgReportDate, language) + FormatReportDate(today) + "\r\n" +
         std::string(75, '-') + "\r\n\r\n";
}

}  // namespace mxv
