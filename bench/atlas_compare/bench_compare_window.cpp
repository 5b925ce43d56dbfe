// The compare window filled from a generated pair of modules of 20,000
// objects each, compiled by anvil: the CPU seconds the user-interface thread
// spends loading both, comparing them and putting every line into the two
// trees (counter cpu_s; the window's own limit is one second), and the lines
// shown (counter lines).
//
//   bench_compare_window [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QStyleFactory>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "atlascomparegui/CompareDoc.h"
#include "atlascomparegui/CompareFrame.h"
#include "generated_pair.h"
#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The corpus (for the imports) and each side of the pair, compiled into a
// folder of its own.
const fs::path &Root() {
  static const fs::path root = [] {
    const fs::path p = fs::temp_directory_path() / ("atlas-compare-window-bench-" + std::to_string(getpid()));
    for (const char *variable :
         {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      setenv(variable, (p / variable).c_str(), 1);
    for (const char *side : {"left", "right"}) {
      const fs::path src = p / (std::string("src-") + side);
      kxtest::CopyMibCorpus(src);
      std::ofstream(src / "KX-GENERATED-MIB.mib", std::ios::binary)
          << kxbench::GeneratedCompareModule(std::string(side) == "right");
      (void)kxtest::CompileWithAnvil((ProgramFolder() / "anvil").string(), src, p / (std::string("out-") + side));
    }
    return p;
  }();
  return root;
}

std::string Database(const char *side) {
  return (Root() / (std::string("out-") + side) / "KX-GENERATED-MIB.smidb").string();
}

void BM_FillCompareWindow(benchmark::State &state) {
  double seconds = -1;
  int lines = 0;
  for (auto _ : state) {
    auto frame = std::make_unique<atlas::CMibCompareChildFrm>();
    auto *doc = new atlas::CMibCompareDoc;
    doc->showMessage = [](const QString &, unsigned) {};
    kx::docview::CreateContext context;
    context.document = doc;
    if (!frame->OnCreateClient(context)) break;
    frame->resize(900, 600);
    frame->show();
    QApplication::processEvents();
    const double start = kxbench::OwnCpuSeconds();
    const int loaded = doc->SetModules(Database("left"), true, Database("right"), true);
    frame->RightView()->GetTreeCtrl().repaint();
    frame->LeftView()->GetTreeCtrl().repaint();
    if (loaded) seconds = kxbench::OwnCpuSeconds() - start;
    lines = static_cast<int>(doc->RecordCount());
    frame.reset();
    delete doc;
  }
  if (seconds < 0) {
    state.SkipWithError("the generated modules did not load");
    return;
  }
  state.counters["cpu_s"] = seconds;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_FillCompareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const int status = kxbench::RunWithSummary(argc, argv);
  std::error_code ignored;
  fs::remove_all(Root(), ignored);
  return status;
}
