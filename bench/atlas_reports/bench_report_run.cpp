// The report run against the exports it is made of: every module of the
// real-module corpus in all nine formats, once through CDocWizard::Run and
// once with each exporter called directly and its file written, the two in
// turns within one iteration (counter "ratio": run time over the time of
// the exports one by one; the run must stay at or below 1.2). A second
// benchmark runs the report in the progress window and measures the longest
// gap between turns of the GUI thread's event loop ("max_stall_ms", at most
// 100 ms).
//
//   bench_report_run [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "atlascommon/ExportFiles.h"
#include "atlashtml/Smidb2Html.h"
#include "atlasmosy/Smidb2Mosy.h"
#include "atlaspdf/PdfWriter.h"
#include "atlaspdf/Smidb2Pdf.h"
#include "atlasreports/DocWizard.h"
#include "atlasreports/WizardProgressDlg.h"
#include "atlassmi/Smidb2Txt.h"
#include "atlasxml/Smidb2Xml.h"
#include "atlasxsd/Smidb2Schema.h"
#include "atlasyang/Smidb2Yang.h"
#include "kxqt/MessagePump.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

// Resolves the running binary through /proc/self/exe, so the result does not depend on the working
// directory.
fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct Corpus {
  fs::path root;
  std::vector<std::string> modules;  // those that load
};

// The corpus is copied, compiled and probed on the first call; later calls return the same object.
// The benchmarks call this ahead of their loops, which keeps that preparation out of the measured
// time.
const Corpus &TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // folder.
    c.root = fs::temp_directory_path() / ("report-bench-" + std::to_string(getpid()));
    // Each variable gets a folder of its own name under the root, for instance root/XDG_DATA_HOME.
    // This has to come before the compiler is run and modules are loaded below, so that both work
    // with the benchmark's folders rather than the user's. The final 1 overwrites values that are
    // already set.
    for (const char *variable :
         {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      setenv(variable, (c.root / variable).c_str(), 1);
    kxtest::CopyMibCorpus(c.root / "src");
    (void)kxtest::CompileWithAnvil((ProgramFolder() / "anvil").string(), c.root / "src", c.root / "out");
    // Probes each source by loading it under its file stem. One that did not compile or register
    // yields null and is left out, which is why the compile result above can be ignored.
    for (const auto &entry : fs::directory_iterator(c.root / "src")) {
      const std::string module = entry.path().stem().string();
      CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, false);
      if (!loaded) continue;
      // The list keeps the module's own name, which may differ from the file stem. It is copied
      // before the unload because the loaded object is not to be used after it.
      c.modules.push_back(loaded->moduleName);
      CVaultHlp::Instance().UnloadModule(loaded->loadName);
    }
    // Directory iteration has no defined order; sorting gives both sides the same module order on
    // each run.
    std::sort(c.modules.begin(), c.modules.end());
    return c;
  }();
  return corpus;
}

// Exports lies beside the program's folder: a program in /a/bin gives /a/Exports.
std::string ExportsFolder() { return (ProgramFolder().parent_path() / "Exports").string(); }

// Gives both measured sides the same start: an emptied folder and the full module list. Callers
// run it before starting their clock. A failed removal is ignored, while a folder that cannot be
// created throws.
void PrepareTemplate(atlas::CDocWizardTemplate &report, const fs::path &folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder);
  report.m_arrModules.clear();
  for (const std::string &module : TheCorpus().modules) report.m_arrModules.push_back({module, 0});
  report.m_strFolder = folder.string();
  report.m_nFormatMode = 0;
  report.SelectAllNodeProperties();
}

// Stands in for the progress window, so that the run is measured without any GUI work.
class NullSink : public atlas::ReportProgressSink {
 public:
  void Post(int, intptr_t) override {}
  // For the two text actions the value is a pointer to heap text that the receiver owns, so it is
  // freed here; dropping it would leak on each message. Every request is answered with 1.
  intptr_t Send(int action, intptr_t value) override {
    if (action == atlas::kReportModuleText || action == atlas::kReportFileText) free(reinterpret_cast<void *>(value));
    return 1;
  }
};

double ReportRunSeconds(const fs::path &folder) {
  atlas::CDocWizardTemplate report;
  PrepareTemplate(report, folder);
  NullSink sink;
  atlas::ReportHooks hooks;
  hooks.exportsFolder = ExportsFolder();
  // The clock starts once template, sink and hooks are ready, so only the worker is timed.
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(atlas::RunReportWorker(&report, sink, hooks));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same files, each exporter called on its own.
double OneByOneSeconds(const fs::path &folder) {
  atlas::CDocWizardTemplate report;
  PrepareTemplate(report, folder);
  const std::vector<std::string> &modules = TheCorpus().modules;
  const std::string base = folder.string() + "/";
  const auto start = std::chrono::steady_clock::now();
  // Created inside the timed part, as are the exporters below: their construction counts towards
  // the cost of the exports.
  atlas::CDocWizard pages;
  pages.m_arrReportModules = modules;
  // modules.html is one page for the whole list, so only the first module whose HTML export
  // succeeds writes it.
  bool navigation = false;
  for (const std::string &module : modules) {
    // The module stays loaded while all its exports run and is released at the end of the loop
    // body.
    CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, false);
    if (!loaded) continue;
    const std::string stem = base + module;
    std::string text;
    CSmidb2Html html;
    html.SetModules(modules);
    if (html.ExportModule(module, text, "", false, true)) {
      (void)atlas::WriteTextFile(stem + ".html", text);
      (void)atlas::WriteTextFile(stem + "_tree.html", html.TreePage());
      // The text buffer is reused from export to export, so each result must be written to its
      // file before the next call fills it.
      html.WriteFrameset(text);
      (void)atlas::WriteTextFile(stem + "_d.html", text);
      if (!navigation) {
        html.WriteNavigationPage(text);
        (void)atlas::WriteTextFile(base + "modules.html", text);
        navigation = true;
      }
    }
    // The template has to name the current module before ReadModuleInfo and BuildModuleReport are
    // handed it.
    report.m_strCurrentModule = module;
    report.m_bCurrentIsFile = 0;
    pages.ReadModuleInfo(report);
    if (pages.BuildModuleReport(&report, text)) (void)atlas::WriteTextFile(stem + "_rep.html", text);
    if (CSmidb2Xml().ExportModule(module, text, "", false)) (void)atlas::WriteTextFile(stem + ".xml", text);
    if (CSmidb2Schema().ExportModule(module, text, "", false)) (void)atlas::WriteTextFile(stem + ".xsd", text);
    if (CSmidb2Mosy().ExportModule(module, text, false)) (void)atlas::WriteTextFile(stem + "-mosy.txt", text);
    CSmidb2Pdf pdf;
    pdf.SetModules(modules);
    char *document = nullptr;
    unsigned length = 0;
    // The exporter hands over a buffer that the caller must release. The string is built with the
    // explicit length because PDF data may contain zero bytes.
    if (pdf.Export(module, &document, &length, "", 0)) {
      (void)atlas::WriteTextFile(stem + ".pdf", std::string(document, length));
      PdfFreeBuffer(&document);
    }
    if (CSmidb2Txt().ExportModule(module, text, "", false)) (void)atlas::WriteTextFile(stem + ".txt", text);
    CSmidb2Yang yang;
    // The YANG translator does its own load, which is undone even when the translation fails.
    if (yang.LoadModule(module, true)) {
      if (yang.TranslateModule()) (void)atlas::WriteTextFile(stem + ".yang", yang.ModuleText());
      yang.UnloadModule(yang.LoadName());
    }
    CVaultHlp::Instance().UnloadModule(loaded->loadName);
  }
  (void)atlas::CopyDhtmlSupportFiles(base, ExportsFolder());
  (void)atlas::CopySmiDtd(base, ExportsFolder());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReportRunAgainstExportsOneByOne(benchmark::State &state) {
  // Forces the corpus to be built here, before the first timed iteration.
  const fs::path root = TheCorpus().root;
  double run = 0, alone = 0;
  int turn = 0;
  for (auto _ : state) {
    // In turns, so that neither always meets a warm cache first.
    if (turn++ % 2 == 0) {
      run += ReportRunSeconds(root / "run");
      alone += OneByOneSeconds(root / "alone");
    } else {
      alone += OneByOneSeconds(root / "alone");
      run += ReportRunSeconds(root / "run");
    }
  }
  state.counters["modules"] = static_cast<double>(TheCorpus().modules.size());
  // A ratio of summed times, not a mean of ratios: 2.4 s of runs against 2.0 s of exports gives
  // 1.2. Without any export time it is 0.
  state.counters["ratio"] = alone > 0 ? run / alone : 0;
}
// With three iterations the report run goes first in the first and third, the exports in the
// second.
BENCHMARK(BM_ReportRunAgainstExportsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ProgressWindowLongestStall(benchmark::State &state) {
  // The worker's messages reach the window through the platform's queues,
  // pumped in the Qt event loop.
  static kx::qt::MessagePump *pump = new kx::qt::MessagePump;
  (void)pump;
  const fs::path root = TheCorpus().root;
  // Kept outside the loop, so it holds the maximum over all iterations.
  double longest = 0;
  int messages = 0;
  for (auto _ : state) {
    atlas::CDocWizardTemplate report;
    PrepareTemplate(report, root / "window");
    atlas::CWizardProgressDlg dialog;
    dialog.m_pTemplate = &report;
    dialog.hooks.exportsFolder = ExportsFolder();
    // No modal box in a measurement: messages are counted, files replaced.
    dialog.hooks.showMessage = [&](const std::string &, bool) { ++messages; };
    dialog.hooks.askOverwrite = [](const std::string &) { return 1; };
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    // The timer's own interval is part of each gap, so even an idle loop shows about 5 ms.
    tick.setInterval(5);
    // The handler runs only when the GUI thread returns to its event loop. If that thread is busy
    // for 80 ms, the next tick comes late and the gap since the previous one is at least about
    // that long.
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, static_cast<double>(now - last));
      last = now;
    });
    // The clock starts with last at 0, so the first gap also covers the opening of the dialog.
    clock.start();
    tick.start();
    // Runs the event loop that serves both the dialog and the tick timer, and returns when the
    // dialog closes.
    dialog.exec();
    tick.stop();
  }
  state.counters["max_stall_ms"] = longest;
  state.counters["messages"] = messages;
}
BENCHMARK(BM_ProgressWindowLongestStall)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
