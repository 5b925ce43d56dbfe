// Feeds arbitrary bytes to the record reader as a mapped database and, when
// they read, links and unlinks the nodes and asks every node for its texts.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "loaded_module.h"
#include "node_attributes.h"
#include "oid_tree.h"

namespace {

std::string TempPath() {
  static std::string path = [] {
    char templ[] = "/tmp/vault-fuzz-XXXXXX";
    int fd = mkstemp(templ);
    if (fd >= 0) close(fd);
    return std::string(templ);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string path = TempPath();
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  close(fd);

  vault::LoadedModule module;
  module.moduleName = "FUZZ-MIB";
  if (!module.view.Open(path)) return 0;
  if (vault::ParseModuleRecords(module)) {
    vault::OidTree tree;
    tree.LinkModuleNodes(module);
    for (auto &node : module.nodes) {
      for (int item : {2, 3, 4, 7, 11, 15, 25, 50, 51, 63}) {
        char buffer[64];
        DWORD length = sizeof buffer;
        (void)vault::GetNodeString(*node, item, &length, buffer);
      }
    }
    for (auto &element : module.elements) {
      for (int item : {2, 7, 11, 41, 50, 53, 57, 59}) {
        char buffer[64];
        DWORD length = sizeof buffer;
        (void)vault::GetElementString(*element, item, &length, buffer);
      }
    }
    tree.UnlinkModuleNodes(module);
    tree.SweepEmptyEntries();
  }
  module.FreeNodes();
  return 0;
}
