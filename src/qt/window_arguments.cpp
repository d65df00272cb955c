#include "qt/window_arguments.h"

namespace mxv {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

WindowArguments ParseWindowArguments(const QStringList& args) {
  WindowArguments parsed;
  bool optionsEnded = false;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (!optionsEnded && arg == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && arg == QLatin1String("--data")) {
      if (i + 1 >= args.size()) {
        parsed.Error = "--data needs a value";
        return parsed;
      }
      parsed.Data = Utf8(args[++i]);
    } else if (!optionsEnded && arg.startsWith(QLatin1String("--data="))) {
      parsed.Data = Utf8(arg.mid(7));
    } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
      parsed.Help = true;
    } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
      parsed.Error = "unknown option " + Utf8(arg);
      return parsed;
    } else if (parsed.File.empty()) {
      parsed.File = Utf8(arg);
    } else {
      parsed.Error = "more than one file: " + Utf8(arg);
      return parsed;
    }
  }
  return parsed;
}

}  // namespace mxv
