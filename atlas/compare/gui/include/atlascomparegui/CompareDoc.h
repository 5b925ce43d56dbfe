// The compare document: two modules side by side, their comparison shown as
// the lines of the frame's two trees, the details of the selected line for
// the details bar, and the ".mibcs" session it is saved as and opened from.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "atlascompare/CompareDocument.h"
#include "atlasdetails/DetailsBar.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Document.h"
#include "kxqt/FileDialogs.h"
#include "kxui/TreeNode.h"

namespace atlas {

class CMibCompareChildFrm;
class CMibCompareView;

// Command ids of the compare document, frame and views.
enum CompareCommand {
  ID_COMPARE_FILE_SAVE = 57603,
  ID_COMPARE_FILE_SAVE_AS = 57604,
  ID_COMPARE_EXPAND = 32773,
  ID_COMPARE_COLLAPSE = 32774,
  ID_COMPARE_SHOW_DIFFERENCES = 32775,
  ID_COMPARE_SHOW_MATCHING = 32776,
  ID_COMPARE_SHOW_ALL = 32777,
  ID_COMPARE_NEXT_DIFFERENCE = 32939,
  ID_COMPARE_PREVIOUS_DIFFERENCE = 32940,
  ID_COMPARE_IGNORE_OPTIONS = 32941,
  ID_COMPARE_AGAIN = 32970,
};

// One line of both trees: its two items, the two definitions and the code.
struct CMibCompareNode {
  static constexpr int32_t kSignature = 0x00763721;
  int32_t signature = kSignature;
  kx::ui::HTREEITEM leftItem = nullptr;
  kx::ui::HTREEITEM rightItem = nullptr;
  hVltNode leftNode = nullptr;
  hVltNode rightNode = nullptr;
  int32_t code = 0;
};

class CMibCompareDoc : public kx::docview::Document, public ICompareDetailsSource {
 public:
  static constexpr char kRuntimeClassName[] = "CMibCompareDoc";
  static constexpr char kDocString[] =
      "\nMibCompare\nMIB Compare\nMIB Compare Session Files (*.mibcs)\n.mibcs\nAtlas.MibCompare\nMIB Compare Session";

  CMibCompareDoc();
  ~CMibCompareDoc() override;

  // Loads the left module and, when that worked, the right one, then
  // compares without an ignore list; 0 when a side could not be loaded.
  int SetModules(const std::string &left, bool leftIsFile, const std::string &right, bool rightIsFile);
  int LoadLeftModule(const std::string &name, bool isFile);
  int LoadRightModule(const std::string &name, bool isFile);
  // Compares the two modules again and rebuilds both trees; 0 without a frame.
  int RunCompare(const IgnoreList *ignore);

  const std::string &LeftName() const { return core_.LeftName(); }
  const std::string &RightName() const { return core_.RightName(); }
  int GetMismatchCount() const { return core_.GetMismatchCount(); }
  int GetMatchCount() const { return core_.GetMatchCount(); }
  int GetOrphanCount() const { return core_.GetOrphanCount(); }
  void ResetCounts() { core_.ResetCounts(); }
  CompareDocumentCore &Core() { return core_; }

  // The pair record an item's data names, when it is one of this
  // document's live records; null otherwise.
  CMibCompareNode *FromItemData(DWORD_PTR data) const;
  // Keeps a new line record alive until its right-tree item is deleted.
  void AdoptRecord(std::unique_ptr<CMibCompareNode> record) {
    const CMibCompareNode *key = record.get();
    records_.emplace(key, std::move(record));
  }
  // Frees the record of a deleted right-tree item.
  void DeleteRecord(CMibCompareNode *record);
  size_t RecordCount() const { return records_.size(); }

  // The details of a pair in the details bar: with CLEAR, or without a pair
  // when the left tree has no selected line, both sides are cleared; without
  // a pair, the left tree's selected line is shown.
  void ShowPairDetails(CMibCompareNode *pair, bool clear);

  // ICompareDetailsSource.
  int GetShowDetailsMode() const override { return core_.GetShowDetailsMode(); }
  bool WriteCompareDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText,
                           int mode) override;

  // "Compare %s and %s" with "<none>" for a side without a module.
  void SetTitle(const QString &title) override;
  void OnCloseDocument() override;

  CMibCompareChildFrm *GetFrame() const;
  CMibCompareView *GetLeftView() const;
  CMibCompareView *GetRightView() const;

  void OnFileSave();
  void OnFileSaveAs();

  // Where messages go; tests put recorders in place of the message boxes.
  // ICON is the message box icon style.
  std::function<void(const QString &text, unsigned icon)> showMessage;
  // The save dialog ("" when cancelled), and the question before a file is
  // replaced (true: replace).
  std::function<QString(const kx::qt::FileDialogRequest &request)> askSaveFile;
  std::function<bool(const QString &path)> askReplace;

 protected:
  bool ReadFrom(const QByteArray &bytes) override;
  bool WriteTo(QByteArray &bytes) const override;
  void ReportFileError(bool saving, const QString &path) override;

 private:
  bool ReportLoad(bool loaded, const std::string &error);
  CMibCompareNode *InsertPair(const CompareLine &line, CMibCompareNode *parent);
  void SetShowDetailsMode(int mode);

  CompareDocumentCore core_;
  std::unordered_map<const CMibCompareNode *, std::unique_ptr<CMibCompareNode>> records_;
};

// The setting's folder, or the user's documents (else the home folder) when
// the setting is empty or names a folder that is gone.
QString FolderSettingOrDocuments(const TextSetting &setting);

}  // namespace atlas
