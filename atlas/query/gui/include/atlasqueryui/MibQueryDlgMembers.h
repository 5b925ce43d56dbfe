// Small members of the MIB query dialog: its image list by screen class,
// the question before a filter that the expression uses is removed, the
// enabling of its filter buttons and query controls, and the progress
// dialog it holds. The query dialog derives from this base and registers
// its controls by id.
#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <memory>

#include "kxqt/ImageList.h"
#include "kxdocview/DialogBase.h"

namespace kx::ui {
class CProgressDlg;
}

namespace atlas {

class CMibQueryDlgBase : public kx::docview::CDialogBase {
 public:
  // Control ids the members use.
  static constexpr int kExpressionId = 1011;
  static constexpr int kFilterFirstId = 1014;
  static constexpr int kRemoveFilterId = 1018;
  static constexpr int kRenameFilterId = 1029;
  static constexpr int kFilterSecondId = 1019;
  static constexpr int kQueryFirstId = 1026;
  static constexpr int kQuerySecondId = 1027;
  static constexpr int kQueryThirdId = 1028;
  // The bitmaps of the image list for screen classes 0, 1 and 2.
  static constexpr int kImageBitmapIds[3] = {302, 303, 304};

  explicit CMibQueryDlgBase(QWidget *parent = nullptr);
  ~CMibQueryDlgBase() override;

  void SetControl(int id, QWidget *control);
  QWidget *Control(int id) const;

  // Loads the image list from the bitmap of the screen's class; nothing
  // for any other class. False when nothing was loaded.
  bool LoadImageList();
  const kx::qt::ImageList &ImageList() const { return imageList_; }

  // Whether the filter NAME may go: 0 for no name or no expression field, 1
  // when the expression does not use it, else the answer to the question
  // (Yes 1, No 0).
  int ConfirmFilterRemoval(const QString &name);
  // "&Remove" by REMOVE, the two other filter buttons by FIRST and SECOND;
  // nothing when there is no "&Remove".
  void EnableFilterButtons(bool first, bool second, bool remove);
  void EnableQueryControls(bool first, bool second, bool third);

  // The progress dialog of a query run, destroyed with this dialog.
  kx::ui::CProgressDlg &Progress() const { return *progress_; }

 private:
  void EnableControl(int id, bool enable) const;

  std::map<int, QWidget *> controls_;
  kx::qt::ImageList imageList_;
  std::unique_ptr<kx::ui::CProgressDlg> progress_;
};

// String 61481 with the filter's name.
QString FilterInUseQuestion(const QString &name);

}  // namespace atlas
