/*
 * Turns the window program's command line into WindowArguments, skipping the program name at index
 * 0. Options are matched until a "--", after which every argument counts as a file. Only the first
 * complaint is kept, and reading goes on after it, so --help and --version are still seen unless
 * --data lacks its value.
 */
#include "qt/window_arguments.h"

namespace mxv {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

WindowArguments ParseWindowArguments(const QStringList& args) {
  WindowArguments parsed;
  // Later problems leave the first message in place.
  const auto wrong = [&parsed](std::string why) {
    if (parsed.Error.empty()) parsed.Error = std::move(why);
  };
  bool optionsEnded = false;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (!optionsEnded && arg == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && arg == QLatin1String("--data")) {
      // A missing value ends the reading, so options after it are never seen.
      if (i + 1 >= args.size()) {
        wrong("--data needs a value");
        break;
      }
      // A later --data replaces an earlier one.
      parsed.Data = Utf8(args[++i]);
    } else if (!optionsEnded && arg.startsWith(QLatin1String("--data="))) {
      parsed.Data = Utf8(arg.mid(7));
    } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
      parsed.Help = true;
    } else if (!optionsEnded && arg == QLatin1String("--version")) {
      parsed.Version = true;
    } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
      wrong("unknown option " + Utf8(arg));
    } else if (parsed.File.empty()) {
      parsed.File = Utf8(arg);
    } else {
      // Only one file is kept; each further one is an error.
      wrong("more than one file: " + Utf8(arg));
    }
  }
  return parsed;
}

}  // namespace mxv
