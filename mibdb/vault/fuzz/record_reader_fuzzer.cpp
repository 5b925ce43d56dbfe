// Feeds arbitrary bytes to the record reader as a mapped database and, when
// they read, links and unlinks the nodes and asks every node for its texts.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "loaded_module.h"
#include "node_attributes.h"
#include "oid_tree.h"

namespace {

// The file the bytes are written to; it goes when the fuzzer ends.
char gTempPath[] = "/tmp/vault-fuzz-XXXXXX";

std::string TempPath() {
  static const bool made = [] {
    const int fd = mkstemp(gTempPath);
    if (fd < 0) return false;
    close(fd);
    std::atexit([] { (void)unlink(gTempPath); });
    return true;
  }();
  return made ? std::string(gTempPath) : std::string();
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
    for (size_t i = 0; i < module.nodeCount; ++i) {
      for (int item : {2, 3, 4, 7, 11, 15, 25, 50, 51, 63}) {
        char buffer[64];
        DWORD length = sizeof buffer;
        (void)vault::GetNodeString(module.nodes[i], item, &length, buffer);
      }
      (void)tree.FindEntryByName(module.nodes[i].name ? module.nodes[i].name : "");
    }
    // Every list of every node, with the lists of its elements.
    std::vector<vault::ListElement *> heads;
    for (size_t i = 0; i < module.nodeCount; ++i) heads.push_back(vault::ListsOf(module.nodes[i]));
    for (size_t i = 0; i < module.sequenceCount; ++i)
      heads.push_back(vault::ListsOf(module.sequenceEntries[i].embedded));
    while (!heads.empty()) {
      vault::ListElement *head = heads.back();
      heads.pop_back();
      for (vault::ListElement *list = head; list; list = list->nextList) {
        for (vault::ListElement *element = list; element; element = element->next) {
          for (int item : {2, 7, 11, 41, 50, 53, 57, 59}) {
            char buffer[64];
            DWORD length = sizeof buffer;
            (void)vault::GetElementString(*element, item, &length, buffer);
          }
          if (element->lists) heads.push_back(element->lists);
        }
      }
    }
    for (vault::OidTreeEntry *e = tree.First(); e; e = tree.NextSibling(e)) (void)tree.FirstChild(e);
    tree.UnlinkModuleNodes(module);
  }
  module.FreeNodes();
  return 0;
}
