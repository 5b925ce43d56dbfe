// Atlas's MIB source windows: the lexer that colours reserved words in the
// library's keyword look, the document that colours only files with a MIB
// extension, the frame, and the view that opens read-only by default and
// hands its file to the compiler front end with "Edit with &Anvil".
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "atlassettings/AtlasSettings.h"
#include "editor/MibSourceWindow.h"
#include "editor/SourceTokenInfo.h"

class QMenu;

namespace atlas {

inline constexpr char kReadOnlySuffix[] = " [read-only]";
inline constexpr char kAnvilErrorText[] = "Error opening Anvil. Check Anvil path.";
// The preference keys the source window reads (see AtlasSettings.h).
inline constexpr const char *kReadOnlySourceValue = settings::kReadOnlySource.key;
inline constexpr const char *kAnvilPathValue = settings::kAnvilPath.key;

// The MIB lexer of the viewer: one word table, whose words are the
// library's keywords (kind 10); every other word is an identifier (kind 5);
// a comment runs to the end of its line.
class CAtlasMibLex : public kx::editor::CMIBLex {
 public:
  CAtlasMibLex();
  int NextToken(int &start, int &length) override;
  int IsKeyword(const char *, int) override { return 0; }
};
// The one lexer of the process.
CAtlasMibLex &GetAtlasMibLexer();

// The token colour table of the source views: the library's defaults, or
// what the profile's "TokenInfo" section holds once read; grown to 33
// entries with entry 32 blue. The viewer never writes it.
kx::editor::CSourceTokenInfoTableMfc &AtlasTokenColors();
void LoadAtlasTokenColors(kx::editor::ISourceProfile &profile);

// True for the extensions .mib, .smi, .mi2, .sm2 and .my, letter case aside.
bool HasMibExtension(const QString &path);

class CMibSourceDoc : public kx::editor::CMibSourceDocBase {
 public:
  static constexpr const char *kRuntimeClassName = "CMibSourceDoc_Atlas";
  static constexpr const char *kDocString =
      "\nMib Source\nMIB Source\nMib Source Files (*.smi, *.sm2, *.mib, *.mi2, *.my)\n.smi;sm2;mib;mi2;my\n\n"
      "MibSource.Document\n";

  CMibSourceDoc();
  // Colouring follows the extension of every new path.
  void SetPathName(const QString &path, bool addToRecentFiles = true) override;
  // Opening and saving remember the file's modification time; a save over
  // the same file that another program changed since then asks first, so
  // that its changes are not written over unseen.
  bool OnOpenDocument(const char *path) override;
  bool OnSaveDocument(const char *path) override;
  using CMibSourceDocBase::OnOpenDocument;
  using CMibSourceDocBase::OnSaveDocument;

  // Asks whether the changed file may be overwritten (the path); a message
  // box unless set.
  std::function<bool(const QString &path)> confirmOverwrite;

 protected:
  kx::editor::CSourceLex &Lexer() override { return GetAtlasMibLexer(); }

 private:
  // The file's last-modification time in nanoseconds when it was opened or
  // last saved; 0 when unknown.
  int64_t fileTime_ = 0;
};

class CMibSourceView;

class CMibSourceFrame : public kx::editor::CMibSourceFrameBase {
 public:
  static constexpr const char *kRuntimeClassName = "CMibSourceFrame_Atlas";
  explicit CMibSourceFrame(QWidget *parent = nullptr);
  [[nodiscard]] CMibSourceView *SourceView() const;
};

// What the source views tell the main frame: the caret in the status bar
// and the editor's panes while a source has the focus.
class ISourceStatusHost {
 public:
  virtual ~ISourceStatusHost() = default;
  // POSITION: the line in the high 32 bits, the column in the low, from 0.
  virtual void SetLineColumnIndicator(qint64 position, bool show) = 0;
  virtual void SetEditorIndicators() = 0;
};

class CMibSourceView : public kx::editor::CMibSourceViewBase {
 public:
  static constexpr const char *kRuntimeClassName = "CMibSourceView_Atlas";
  static constexpr int kMarginChars = 3;

  explicit CMibSourceView(QWidget *parent = nullptr);

  [[nodiscard]] CMibSourceDoc *GetMibDoc() const;
  void OnInitialUpdate() override;
  void SetCaretPosition(kx::editor::SourcePos pos) override;
  const kx::editor::CSourceTokenInfo *GetTokenInfo(int kind) override;
  kx::editor::CSourceTokenInfo *GetDefaultTokenInfo() override;

  [[nodiscard]] bool IsReadOnly() const { return readOnly_; }
  // The document's title with " [read-only]" while read-only; otherwise
  // the text from the blank before the last '[' on is cut off.
  void UpdateTitle();
  void OnToggleReadOnly();
  // Saves a modified document first; then starts the compiler front end
  // with "-e" and the file. False when nothing was started.
  bool OnEditWithCompiler();
  // The program "Edit with &Anvil" starts: "Settings"/"Anvil Path" when it
  // names a file, else loom beside this program.
  static QString AnvilProgram();

  QMenu *CreateContextMenu() override;

  // Hooks of the view's questions and of starting a program (tests answer).
  std::function<bool(int &line)> askGotoLine;
  std::function<void(const QString &text)> showError;
  std::function<bool(const QString &program, const QStringList &arguments)> startProgram;

 protected:
  void OnSourceFocus(bool gained) override;

 private:
  [[nodiscard]] ISourceStatusHost *Host() const;
  void ShowCaret(bool show);

  bool readOnly_ = true;
};

// Registers the document, frame and view classes by name (once).
void RegisterAtlasSourceClasses();

}  // namespace atlas
