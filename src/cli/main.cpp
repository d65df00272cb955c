#include <iostream>

#include "cli/cli_app.h"
#include "platform/files.h"
#include "platform/process_io.h"

int main(int argc, char** argv) {
  mxv::ReportFileSizeLimitAsError();
  // The view's LF line ends stay LF, and a console shows the UTF-8 as it is.
  const mxv::RawStandardOutput rawOutput;
  return mxv::RunCli(mxv::ProgramArguments(argc, argv), argv[0], std::cout, std::cerr);
}
