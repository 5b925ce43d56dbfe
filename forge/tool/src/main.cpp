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
// open needs the window libraries; they live in libforgetoolopen.so beside
// the program, which only open loads, so the other commands start without them.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ForgeTool.h"
#include "platform/folders.h"

namespace {

int RunOpen(const std::string &input, const std::string &output, std::string *error) {
  const std::string library = kx::ExecutableDir() + "/libforgetoolopen.so";
  void *handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char *why = dlerror();
    *error = "cannot load the open road: " + std::string(why != nullptr ? why : library);
    return 1;
  }
  using Run = int (*)(const char *, const char *, char *, size_t);
  auto run = reinterpret_cast<Run>(dlsym(handle, "ForgeToolRunOpen"));
  if (run == nullptr) {
    *error = library + " has no ForgeToolRunOpen";
    return 1;
  }
  char reason[4096] = "";
  const int code = run(input.c_str(), output.c_str(), reason, sizeof reason);
  *error = reason;
  return code;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  int code = !args.empty() && args[0] == "open"
                 ? (args.size() == 3 ? RunOpen(args[1], args[2], &error)
                                     : (error = "usage: forgetool open INPUT OUTPUT.frgx", 2))
                 : forge::RunForgeTool(args, &error);
  if (!error.empty()) std::fprintf(stderr, "forgetool: %s\n", error.c_str());
  return code;
}
