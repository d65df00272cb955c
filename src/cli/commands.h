#pragma once

#include "cli/command_table.h"

namespace mxv::cli {

// One function a command, each in its own file.
int RunView(const Options& o, const Io& io);
int RunConvert(const Options& o, const Io& io);
int RunExport(const Options& o, const Io& io);
int RunCheck(const Options& o, const Io& io);
int RunPlan(const Options& o, const Io& io);
int RunImport(const Options& o, const Io& io);
int RunAutoplan(const Options& o, const Io& io);
int RunFind(const Options& o, const Io& io);

}  // namespace mxv::cli
