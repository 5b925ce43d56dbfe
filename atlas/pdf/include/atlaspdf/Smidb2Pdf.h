// The PDF exporter: a compiled module written as SMI source in the PDF
// writer's markup (colours, named targets at the definitions, links from the
// names that refer to them, bookmarks of the MIB tree and the sections) and
// converted to a PDF document.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class CSmidb2Pdf {
 public:
  // The modules exported together: their documents link to one another.
  int SetModules(const std::vector<std::string> &names);
  // The document of MODULE (a database path when ISFILE) in a buffer the
  // caller frees with PdfFreeBuffer; 1 on success, 0 otherwise.
  int Export(const std::string &module, char **document, unsigned *documentLength, const std::string &title,
             int isFile);
  // The marked-up text of MODULE into TEXT; 1 when written.
  int WriteModule(const std::string &module, std::string &text, const std::string &title, int isFile);
  void ClearExportState();

  // "[r g b rg]" of a colour reference (red in the lowest byte).
  static std::string FormatColor(long value);
  // TEXT in COLOUR, then back to black.
  static std::string Colorize(const std::string &text, const std::string &colour);
  // TEXT with every markup character protected by a backslash.
  static std::string Escape(const std::string &text);
  // Paper size in millimetres of a "paper_mode" setting.
  static void PaperSize(int mode, int customWidth, int customHeight, int &width, int &height);

  const std::string &LoadName() const { return loadName_; }
  const std::string &ModuleName() const { return moduleName_; }

 private:
  void LoadColors();
  std::string AnchorOf(const std::string &name, bool registerName);
  std::string Markup(const std::string &smiText);
  std::string Bookmarks();

  std::string reserved_, comment_, string_, number_;
  std::string loadName_, moduleName_;
  std::map<std::string, std::string> anchors_;  // name -> anchor
  std::set<std::string> anchorNames_;           // anchors in use
  std::set<std::string> imported_;              // symbols of the IMPORTS clause
  std::vector<std::string> modules_;
};

namespace atlas {
// Puts the PDF exporter into the "pdf" entry of the export format table.
void InstallPdfExporter();
}  // namespace atlas
