// The export formats of the command line's "e:" switch: one entry per
// format with its name, the suffix of its files and the exporter its batch
// driver calls. A format whose exporter is not part of the build has none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atlas {

enum ExportFormatCode {
  kFormatNone = -1,
  kFormatXml = 0,
  kFormatHtml = 1,
  kFormatDhtml = 2,
  kFormatMosy = 3,
  kFormatPdf = 4,
  kFormatHtmlReport = 5,
  kFormatTxt = 6,
  kFormatYang = 7,
  kFormatXsd = 8,
};
constexpr int kExportFormatCount = 9;

// What a batch driver asks of an exporter for one module.
class ModuleExporter {
 public:
  virtual ~ModuleExporter() = default;
  // The exported text (bytes for PDF) of the module named by INPUT (a
  // database path when ISFILE); FILENAME is the name of the file it goes to.
  // Nothing when the export fails.
  virtual std::optional<std::string> ExportModule(const std::string &input, bool isFile,
                                                  const std::string &fileName) = 0;
  // Dynamic HTML only: the navigation page over MODULES, the frameset of a
  // module's pages and the tree page of the last export (may be empty).
  virtual std::string NavigationPage(const std::vector<std::string> &modules);
  virtual std::string Frameset(const std::string &baseName);
  virtual std::string TreePage();
  // Forgets what the exporter kept of the last module (anchors and the like).
  virtual void ClearExportState() {}
  // The source file that the database of the module exported last names
  // (empty when it names none): no export is written over it.
  virtual std::string SourcePath(const std::string &input, bool isFile);
  // The checksum of the module's source file (the CRC-32 of the whole file)
  // that its database holds; nothing when it cannot be read. A database
  // names no source path, so an existing file with this checksum is taken
  // for the source and not written over either.
  virtual std::optional<uint32_t> SourceChecksum(const std::string &input, bool isFile);
};

using ExporterFactory = std::unique_ptr<ModuleExporter> (*)();

struct ExportFormat {
  const char *name;          // the "e:" value, lower case
  const char *title;         // how messages name the format ("XML", "Dynamic HTML")
  const char *suffix;        // appended to the base name; empty: no single file
  bool hasDriver;            // false for the HTML report, which the batch does not run
  ExporterFactory exporter;  // null: the exporter is not part of this build
};

// The format of a code (0 to 8), or null.
const ExportFormat *ExportFormatAt(int code);
// The code of an "e:" value (compared without regard to case), or -1.
int ExportFormatCodeOf(std::string_view name);
// The names the command line exports, in code order, joined by ", ".
std::string ExportFormatNames();
// Sets the exporter of a format: each exporter's library installs its own
// at start-up; null takes it out again.
void InstallExporter(int code, ExporterFactory factory);

}  // namespace atlas
