// atlas: the module viewer. A command line that asks for a batch export runs
// it here, without any window library; otherwise the windows, which live in
// libatlasui.so beside the program, are opened.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "atlasbatch/BatchExport.h"
#include "atlasbatch/CommandLine.h"
#include "atlascommon/ExportHelpers.h"
#include "atlashtml/Smidb2Html.h"
#include "atlasmosy/Smidb2Mosy.h"
#include "atlaspdf/Smidb2Pdf.h"
#include "atlassmi/Smidb2Txt.h"
#include "atlasxml/Smidb2Xml.h"
#include "atlasxsd/Smidb2Schema.h"
#include "atlasyang/Smidb2Yang.h"
#include "platform/desktop_menu.h"
#include "platform/display.h"
#include "platform/folders.h"
#include "platform/font_warmup.h"
#include "platform/process.h"

namespace {

int StartFailed(const std::string &why) {
  std::fprintf(stderr, "atlas: %s\n", why.c_str());
  return atlas::kStartFailed;
}

int RunWindows(int argc, char **argv) {
  if (!kx::DisplayNamed(argc, argv)) {
    std::fprintf(stderr, "%s\n", kx::NoDisplayMessage("atlas").c_str());
    return atlas::kStartFailed;
  }
  const std::string library = kx::ExecutableDir() + "/libatlasui.so";
  // Bound lazily: the program calls a small part of the library and of Qt
  // before its first paint, and binding all of them at once cost some 10
  // million instructions; the link already checks that every symbol resolves.
  void *handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return StartFailed(std::string("cannot load the windows: ") + dlerror());
  using Run = int (*)(int, char **);
  auto run = reinterpret_cast<Run>(dlsym(handle, "AtlasRunWindows"));
  if (!run) return StartFailed(library + " has no AtlasRunWindows");
  // Fontconfig reads its configuration, and the session bus is asked for a
  // desktop menu bar, while the display is opened; the windows wait for
  // both.
  kx::StartFontConfigWarmUp();
  kx::StartDesktopMenuQuestion();
  return run(argc, argv);
}

}  // namespace

int main(int argc, char **argv) {
  kx::FailWritesPastTheFileSizeLimit();
  std::vector<std::string> args(argv + 1, argv + argc);
  atlas::CAtlasCommandLineInfo info = atlas::ParseAtlasCommandLine(args);
  if (!info.IsBatch()) return RunWindows(argc, argv);
  // The user's export settings, as the windows' exports use them.
  atlas::UseRegistryExportProfile("Software\\Korinex\\Atlas");
  atlas::InstallSmiTextExporter();
  atlas::InstallHtmlExporters();
  atlas::InstallYangExporter();
  atlas::InstallXmlExporter();
  atlas::InstallMosyExporter();
  atlas::InstallSchemaExporter();
  atlas::InstallPdfExporter();
  atlas::BatchResult result = atlas::RunBatch(info);
  if (!result.message.empty()) std::fprintf(stderr, "atlas: %s\n", result.message.c_str());
  return result.status;
}
