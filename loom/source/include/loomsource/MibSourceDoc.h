// The MIB source document: module source lines (CMibLine) coloured by the
// MIB lexer while colouring is on, the record of the file's modification
// time for the outside-change check, and saving that keeps the colouring
// switch as the user left it.
#pragma once

#include <QString>
#include <cstdint>

#include "editor/MibLex.h"
#include "editor/SourceFrameworkDoc.h"

namespace loom {

class CMibSourceDoc : public kx::editor::CSourceDocTemplMfc<kx::editor::CMibLine> {
 public:
  static constexpr const char *kRuntimeClassName = "CMibSourceDoc";
  // The document template's strings.
  static constexpr const char *kDocString =
      "\nMib Editor\nMIB Editor\nMib Source Files (*.smi, *.sm2, *.mib, *.mi2, *.my)\n.smi;sm2;mib;mi2;my\n\n"
      "MibSource.Document\nMib Source ";

  CMibSourceDoc();

  // The editor's questions about lines.
  kx::editor::CSourceLex *GetLexer() override;
  uint16_t GetLineFlags(int line) override;
  void SetLineFlags(int line, uint16_t flags) override;

  // Opening or renaming switches colouring on (not the rename of a save).
  void SetPathName(const QString &path, bool addToRecentFiles = true) override;
  // Saves under path (empty: asks for one), keeping the colouring switch,
  // then records the file's time. False when the save failed or was cancelled.
  bool SaveSource(const QString &path);

  [[nodiscard]] bool Coloring() const { return coloring_; }
  // Switches colouring; a change re-lexes every line and repaints the views.
  void SetColoring(bool on);

  // The error marker word of a line (0 for a line that does not exist).
  [[nodiscard]] uint16_t ErrorMarker(int line);
  // Sets or clears a line's marker; false for a line that does not exist.
  bool SetErrorMarker(int line, uint16_t marker);
  void ClearErrorMarkers();

  // The file's last-modification time when it was opened or last saved
  // (seconds since the epoch with nanoseconds), 0 when the file is missing.
  [[nodiscard]] int64_t FileTime() const { return fileTime_; }
  void RememberFileTime();
  // The file's modification time now, 0 when it is missing.
  static int64_t ReadFileTime(const QString &path);

 private:
  bool coloring_ = true;
  bool recolorOnRename_ = true;
  int64_t fileTime_ = 0;
};

}  // namespace loom
