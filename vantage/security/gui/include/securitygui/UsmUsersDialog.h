// "SNMPv3 USM User Profiles": the local SNMPv3 users of the "Usm" folder,
// listed with their security name and level, filtered by a live search,
// with new, properties, duplicate, rename, delete and select.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "kxqt/OwnerDataList.h"
#include "security/UsmUsersModel.h"

class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class TButtonedEdit;
class TKxListView;
class TLiveSearch;
class TUsmUser;
namespace kx::qt {
class ImageList;
}

// The SNMPv3 users windows' pictures ("USERS_IMAGE_LIST_MODERN").
enum TUsersImage : int { uiUser = 0, uiProperties = 1, uiDelete = 2, uiNew = 3 };
[[nodiscard]] const kx::qt::ImageList &UsersImages();

class TFormUsmUsersDlg : public QDialog {
 public:
  explicit TFormUsmUsersDlg(QWidget *owner = nullptr);
  ~TFormUsmUsersDlg() override;

  // The user chosen with Select, read from its file.
  std::unique_ptr<TUsmUser> FUsmUser;

  void UpdateUsers();
  void Select();
  void EditUser(bool bCreateNewUser);
  void Duplicate();
  void Rename();
  void Delete();
  // A finished caption edit of a row.
  void CaptionEdited(int row, const std::string &newName);
  // The model index of a list row, -1 when none.
  [[nodiscard]] int GetAbsoluteItemIndexFromItemIndependentAndSafe(int row) const;
  [[nodiscard]] int SelectedRow() const;
  void SelectName(const std::string &name);

  [[nodiscard]] TKxListView *ListViewUsers() const { return ListViewUsers_; }
  [[nodiscard]] TButtonedEdit *SearchEdit() const { return SearchEdit_; }
  [[nodiscard]] TLiveSearch *LiveSearch() const { return UsmUsersLiveSearch; }
  [[nodiscard]] QMenu *PopupMenuUsers() const { return PopupMenuUsers_; }
  [[nodiscard]] QPushButton *ButtonSelect() const { return ButtonSelect_; }
  [[nodiscard]] const TUsmUsersModel &Model() const { return model_; }
  // The balloon text shown while a caption is edited (empty when hidden).
  [[nodiscard]] QString BalloonText() const { return balloon_; }
  void ShowNameBalloon();
  // A caption is being edited.
  [[nodiscard]] bool Editing() const;

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void InitializeUsmUsersLiveSearch();
  void UpdateUsmUsers(bool bRestartSearch, bool bRestartSort);
  void ColumnClick(int column);
  void EnableSelectionActions();
  void ReadSettings();
  void WriteSettings() const;

  TUsmUsersModel model_;
  TKxListView *ListViewUsers_;
  TButtonedEdit *SearchEdit_;
  QLabel *PanelSearchStatus_;
  QToolBar *ToolBarActions_;
  QMenu *PopupMenuUsers_;
  QPushButton *ButtonSelect_;
  QPushButton *ButtonClose_;
  TLiveSearch *UsmUsersLiveSearch = nullptr;
  QAction *ActionSelectUser, *ActionNewUser, *ActionCloneUser, *ActionRenameUser, *ActionDeleteUser,
      *ActionProperties, *ActionUpdateUsers;
  QString balloon_;
  int UsersListViewColumnsWidth = 170;
  int securityNameWidth_ = 150;
  int securityWidth_ = 150;
  bool shown_ = false;
  // The name of the profile last selected.
  std::unique_ptr<kx::qt::KeptSelection<std::string>> chosen_;
};
