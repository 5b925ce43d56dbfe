// The MIB source document: module source lines (CMibLine) coloured by the
// MIB lexer while colouring is on, the record of the file's modification
// time for the outside-change check, and saving that keeps the colouring
// switch as the user left it.
#pragma once

#include <QString>
#include <cstdint>

#include "editor/MibSourceWindow.h"

namespace loom {

class CMibSourceDoc : public kx::editor::CMibSourceDocBase {
 public:
  static constexpr const char *kRuntimeClassName = "CMibSourceDoc";
  // The document template's strings.
  static constexpr const char *kDocString =
      "\nMib Editor\nMIB Editor\nMib Source Files (*.smi, *.sm2, *.mib, *.mi2, *.my)\n.smi;sm2;mib;mi2;my\n\n"
      "MibSource.Document\nMib Source ";

  CMibSourceDoc();

  // Opening or renaming switches colouring on (not the rename of a save).
  void SetPathName(const QString &path, bool addToRecentFiles = true) override;
  // Saves under path (empty: asks for one), keeping the colouring switch,
  // then records the file's time. False when the save failed or was cancelled.
  bool SaveSource(const QString &path);

  // Opens the document's file again (the file changed on disk) and updates
  // the views. A reload that fails (a refused wrap, a file error) keeps the
  // text shown before, marked modified, and gives false.
  bool ReloadFile();

  // Switches colouring, except for the rename of a save.
  void SetColoring(bool on) override;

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
  bool recolorOnRename_ = true;
  int64_t fileTime_ = 0;
};

}  // namespace loom
