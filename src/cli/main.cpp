#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  mxv::ReportFileSizeLimitAsError();
  std::vector<std::string> args(argv + 1, argv + argc);
  return mxv::RunCli(args, argv[0], std::cout, std::cerr);
}
