// forgetool: Forge's document roads from the command line. It opens a
// Forge document or imports a compiled module, and writes its SMI source,
// its HTML page or its XML document, or checks it.
//
//   forgetool export|html|save [-v1|-v2] [-o NAME=VALUE]... INPUT OUTPUT
//   forgetool check [-v1|-v2] [-o NAME=VALUE]... INPUT
//   forgetool open INPUT OUTPUT.frgx
//
// check prints one line per message and exits 1 when there were messages.
//
// open takes the forge program's open road without its windows.
#include <cstdio>
#include <string>
#include <vector>

#include "ForgeTool.h"
#include "platform/process.h"

int main(int argc, char **argv) {
  kx::FailWritesPastTheFileSizeLimit();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  int code = !args.empty() && args[0] == "open"
                 ? (args.size() == 3 ? forge::RunForgeOpen(args[1], args[2], &error)
                                     : (error = "usage: forgetool open INPUT OUTPUT.frgx", 2))
                 : forge::RunForgeTool(args, &error);
  if (!error.empty()) std::fprintf(stderr, "forgetool: %s\n", error.c_str());
  return code;
}
