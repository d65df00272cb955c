#include <cstring>
#include <iostream>

#include "cli/cli_app.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/process_io.h"

int main(int argc, char** argv) {
  mxv::ReportFileSizeLimitAsError();
  mxv::KeepFreedMemory();
  // The view's LF line ends stay LF, and a console shows the UTF-8 as it is.
  mxv::RawStandardOutput rawOutput;
  const int code = mxv::RunCli(mxv::ProgramArguments(argc, argv), argv[0], std::cout, std::cerr);
  // Output that never arrived is no success: a full disk, a closed pipe.
  if (const int error = rawOutput.OutputError()) {
    std::cerr << "mxv316-cli: standard output: " << std::strerror(error) << "\n";
    return mxv::kExitFailure;
  }
  return code;
}
