// "SNMPv3 USM User Profiles".
#include "securitygui/UsmUsersDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "kxqt/ImageList.h"
#include "security/UsmSecurityRules.h"
#include "security/UsmUser.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr char kCaption[] = "SNMPv3 USM User Profiles";
constexpr char kPreferences[] = "Preferences\\UsmUsers";
constexpr char kLayout[] = "UsmUsers";

void Information(const std::string &instruction, const std::string &content, bool error = false) {
  (void)ShowTaskMessage(QString::fromStdString(instruction), error ? mtError : mtInformation, MsgButton(mbOK),
                        0, kCaption, QString::fromStdString(content));
}

void Show(const TUsmUsersMessage &m) {
  if (!m.empty()) Information(m.instruction, m.content, m.error);
}

constexpr char kNoneSelected[] = "No USM user profile selected!";
constexpr char kSelectContent[] = "Select SNMPv3 USM User Profile and repeat the action.";

// The caption editor drops the characters a file name may not hold.
class NameEditDelegate : public QStyledItemDelegate {
 public:
  NameEditDelegate(TFormUsmUsersDlg *dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->installEventFilter(const_cast<NameEditDelegate *>(this));
    return editor;
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent *>(event)->text();
      if (!text.isEmpty() && FindInvalidFileNameChar(text.toStdString())) {
        dialog_->ShowNameBalloon();
        return true;
      }
      QToolTip::hideText();
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  TFormUsmUsersDlg *dialog_;
};

}  // namespace

const kx::qt::ImageList &UsersImages() {
  static const kx::qt::ImageList images = [] {
    RegisterVantageImages();
    kx::qt::ImageList list;
    (void)LoadImageListFromResource(list, "USERS_IMAGE_LIST_MODERN", 0x008080);
    return list;
  }();
  return images;
}

TFormUsmUsersDlg::TFormUsmUsersDlg(QWidget *owner) : QDialog(owner), FUsmUser(std::make_unique<TUsmUser>()) {
  setObjectName("TFormUsmUsersDlg");
  setWindowTitle(kCaption);
  setMinimumSize(380, 254);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *top = new QHBoxLayout;
  top->setContentsMargins(4, 4, 4, 0);
  ToolBarActions_ = new QToolBar(this);
  ToolBarActions_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ToolBarActions_->setIconSize(QSize(ScaleForDpi(16), ScaleForDpi(16)));
  auto action = [this](const char *caption, const char *hint) {
    auto *a = new QAction(caption, this);
    if (hint) a->setToolTip(hint);
    return a;
  };
  ActionSelectUser = action("Select", "Select");
  ActionNewUser = action("New User Profile", "New SNMPv3 USM User");
  ActionCloneUser = action("Duplicate User Profile", "Duplicate SNMPv3 USM User Profile");
  ActionRenameUser = action("Rename", "Rename SNMPv3 USM User");
  ActionDeleteUser = action("Delete User Profile", "Delete SNMPv3 USM User Profile");
  ActionProperties = action("Properties", "Properties");
  ActionUpdateUsers = action("Update", nullptr);
  ActionUpdateUsers->setShortcut(Qt::Key_F5);
  addAction(ActionUpdateUsers);
  ActionNewUser->setIcon(UsersImages().Icon(uiNew));
  ActionProperties->setIcon(UsersImages().Icon(uiProperties));
  ActionDeleteUser->setIcon(UsersImages().Icon(uiDelete));
  ToolBarActions_->addAction(ActionNewUser);
  ToolBarActions_->addSeparator();
  ToolBarActions_->addAction(ActionProperties);
  ToolBarActions_->addSeparator();
  ToolBarActions_->addAction(ActionDeleteUser);
  top->addWidget(ToolBarActions_, 1);
  PanelSearchStatus_ = new QLabel(this);
  SearchEdit_ = new TButtonedEdit(this);
  SearchEdit_->setPlaceholderText("Search");
  // The search box gives up width before the tool bar hides a command
  // behind its extension button.
  SearchEdit_->setMinimumWidth(121);
  SearchEdit_->setMaximumWidth(180);
  top->addWidget(PanelSearchStatus_);
  top->addWidget(SearchEdit_);
  outer->addLayout(top);

  ListViewUsers_ = new TKxListView(this);
  ListViewUsers_->Model().SetColumns({{"User profile name", 170, Qt::AlignLeft | Qt::AlignVCenter, true},
                                      {"Security user name", 150},
                                      {"Security level", 150}});
  ListViewUsers_->setItemDelegateForColumn(0, new NameEditDelegate(this));
  ListViewUsers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewUsers_->Model().SetTextCallback([this](int row, int column) -> QString {
    const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
    if (i < 0) return {};
    const TUsmUserRow &r = model_.Rows()[static_cast<size_t>(i)];
    return QString::fromStdString(column == 0 ? r.name : column == 1 ? r.securityName : r.levelText);
  });
  ListViewUsers_->Model().SetImageList(&UsersImages());
  ListViewUsers_->Model().SetImageCallback([this](int row) {
    return GetAbsoluteItemIndexFromItemIndependentAndSafe(row) < 0 ? -1 : static_cast<int>(uiUser);
  });
  ListViewUsers_->Model().SetEditCallback([this](int row, int, const QString &text) {
    CaptionEdited(row, text.toStdString());
    return false;  // the list is read again from the folder
  });
  ListViewUsers_->SetUseAlternateLineColoring(ControlPreferences().bUseAlternateLineColorInLists);
  ListViewUsers_->SetAlternateLineColor(ControlPreferences().nAlternateLineColorInLists);
  ListViewUsers_->SetOnColumnClick([this](TKxListView *, int column) { ColumnClick(column); });
  ListViewUsers_->setContextMenuPolicy(Qt::CustomContextMenu);
  outer->addWidget(ListViewUsers_, 1);

  PopupMenuUsers_ = new QMenu(this);
  PopupMenuUsers_->addAction(ActionSelectUser);
  PopupMenuUsers_->addSeparator();
  PopupMenuUsers_->addAction(ActionNewUser);
  PopupMenuUsers_->addAction(ActionCloneUser);
  PopupMenuUsers_->addSeparator();
  PopupMenuUsers_->addAction(ActionRenameUser);
  PopupMenuUsers_->addAction(ActionDeleteUser);
  PopupMenuUsers_->addSeparator();
  PopupMenuUsers_->addAction(ActionProperties);
  connect(ListViewUsers_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    EnableSelectionActions();
    PopupMenuUsers_->exec(ListViewUsers_->viewport()->mapToGlobal(at));
  });
  connect(ListViewUsers_, &QAbstractItemView::clicked, this, [this] {
    EnableSelectionActions();
    QToolTip::hideText();
  });
  connect(ListViewUsers_, &QAbstractItemView::doubleClicked, this, [this] { Select(); });
  // The profile the selection shows, by name: a reset of the list drops the
  // view's selection without a signal, and the live search resets it.
  chosen_ = std::make_unique<kx::qt::KeptSelection<std::string>>(
      *ListViewUsers_, [this](int row) -> std::optional<std::string> {
        const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
        if (i < 0) return std::nullopt;
        return model_.Rows()[static_cast<size_t>(i)].name;
      });

  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 6, 8, 8);
  ButtonSelect_ = new QPushButton("Select", this);
  ButtonClose_ = new QPushButton("Close", this);
  ButtonSelect_->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ButtonSelect_);
  buttons->addWidget(ButtonClose_);
  outer->addLayout(buttons);

  connect(ActionSelectUser, &QAction::triggered, this, [this] { Select(); });
  connect(ButtonSelect_, &QPushButton::clicked, this, [this] { Select(); });
  connect(ButtonClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ActionNewUser, &QAction::triggered, this, [this] { EditUser(true); });
  connect(ActionProperties, &QAction::triggered, this, [this] { EditUser(false); });
  connect(ActionCloneUser, &QAction::triggered, this, [this] { Duplicate(); });
  connect(ActionRenameUser, &QAction::triggered, this, [this] { Rename(); });
  connect(ActionDeleteUser, &QAction::triggered, this, [this] { Delete(); });
  connect(ActionUpdateUsers, &QAction::triggered, this, [this] { UpdateUsers(); });
  InitializeUsmUsersLiveSearch();
  ReadSettings();
}

TFormUsmUsersDlg::~TFormUsmUsersDlg() {
  WriteSettings();
  // The list and the live search outlive the rows while the widgets go:
  // they may no longer reach them.
  delete UsmUsersLiveSearch;
  UsmUsersLiveSearch = nullptr;
  ListViewUsers_->Model().SetTextCallback(nullptr);
  ListViewUsers_->Model().SetEditCallback(nullptr);
  ListViewUsers_->Model().SetRowCount(0);
}

void TFormUsmUsersDlg::ReadSettings() {
  int32_t t = 0, l = 0, h = 0, w = 0;
  ReadFormLayout(kLayout, &t, &l, &h, &w);
  if (h > 0 && w > 0)
    resize(w, h);
  else
    resize(600, 400);
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  // A width that is not positive would hide its column: it takes the default.
  auto width = [&ini](const char *name, int fallback) {
    const int stored = ini.ReadInteger(kPreferences, name, fallback);
    return stored > 0 ? stored : fallback;
  };
  UsersListViewColumnsWidth = width("NameWidth", 170);
  securityNameWidth_ = width("SecurityEngineIdWidth", 150);
  securityWidth_ = width("SecurityWidth", 150);
}

void TFormUsmUsersDlg::WriteSettings() const {
  WriteFormLayout(kLayout, y(), x(), height(), width());
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.WriteInteger(kPreferences, "NameWidth", ListViewUsers_->columnWidth(0));
  (void)ini.WriteInteger(kPreferences, "SecurityEngineIdWidth", ListViewUsers_->columnWidth(1));
  (void)ini.WriteInteger(kPreferences, "SecurityWidth", ListViewUsers_->columnWidth(2));
  if (UsmUsersLiveSearch) (void)UsmUsersLiveSearch->WriteRegIni(kPreferences);
}

void TFormUsmUsersDlg::InitializeUsmUsersLiveSearch() {
  UsmUsersLiveSearch = new TLiveSearch(this);
  if (!UsmUsersLiveSearch->Initialize(SearchEdit_, PanelSearchStatus_)) return;
  SearchEdit_->setToolTip("Search");
  UsmUsersLiveSearch->sSearchedItemName = "USM User";
  UsmUsersLiveSearch->sSearchedItemNamePlural = "USM Users";
  UsmUsersLiveSearch->AddFilterItem("Search Columns", QString(), -1, true);
  UsmUsersLiveSearch->AddFilterItem("USM User Name", "LiveSearch_01_GR_UsmUserName", usbName, true);
  UsmUsersLiveSearch->AddFilterItem("USM User Security Name", "LiveSearch_02_GR_UsmUserSecurityName",
                                    usbSecurityName, true);
  UsmUsersLiveSearch->AddFilterItem("USM User Security Level", "LiveSearch_03_GR_UsmUserSecurityLevel",
                                    usbSecurityLevel, true);
  UsmUsersLiveSearch->AddFilterItem("Search Options", QString(), -1, true);
  UsmUsersLiveSearch->AddFilterItem("Match Case", "LiveSearch_02_OPT_CaseSensitive", usbMatchCase, false);
  UsmUsersLiveSearch->AddFilterItem("Match Whole Word Only", "LiveSearch_03_OPT_WholeWordOnly", usbWholeWord,
                                    false);
  UsmUsersLiveSearch->OnLiveSearch = [this](TLiveSearch *, const QString &pattern, const TBits &filter,
                                            TSearchList &list) {
    const bool matchCase = filter.size() > usbMatchCase && filter[usbMatchCase];
    const bool whole = filter.size() > usbWholeWord && filter[usbWholeWord];
    list = model_.Search(filter, [&](const std::string &text) {
      return TLiveSearch::CompareString(pattern, QString::fromStdString(text), matchCase, whole);
    });
  };
  UsmUsersLiveSearch->OnUpdateSearchStatus = [](TLiveSearch *, int results, const QString &, QString &balloon,
                                                const TSearchList &, const TSearchList &, const TSearchList &,
                                                const TSearchList &, bool &useDefault) {
    useDefault = true;
    if (results > 0) balloon = QString("Search Results|USM Users: %1\n|0").arg(results);
  };
  UsmUsersLiveSearch->OnVerifySearchOptions = [](TLiveSearch *) {};
  UsmUsersLiveSearch->OnActivateSearch = [this](TLiveSearch *) {
    ListViewUsers_->Model().SetRowCount(0);
    ListViewUsers_->viewport()->update();
  };
  // The typing delay runs from creation: its first tick, a moment after the
  // dialog opens, resets the search, as clearing the box does. The chosen
  // profile stays selected over it, so that Select still takes it.
  UsmUsersLiveSearch->OnResetSearch = [this](TLiveSearch *) {
    UpdateUsmUsers(false, true);
    if (chosen_ && chosen_->Restore(true)) ListViewUsers_->scrollTo(ListViewUsers_->currentIndex());
  };
  UsmUsersLiveSearch->OnFinishSearch = [this](TLiveSearch *s) {
    UpdateUsmUsers(false, true);
    ListViewUsers_->SetLiveSearchEmptyStripes(s->SearchList().empty());
  };
  (void)UsmUsersLiveSearch->ReadRegIni(kPreferences);
}

void TFormUsmUsersDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  UpdateUsers();
  ListViewUsers_->setColumnWidth(0, UsersListViewColumnsWidth);
  ListViewUsers_->setColumnWidth(1, securityNameWidth_);
  const int listWidth = ListViewUsers_->viewport()->width();
  if (listWidth - UsersListViewColumnsWidth - securityNameWidth_ - 5 < 10)
    resize(UsersListViewColumnsWidth + securityNameWidth_ + 155, height());
  ListViewUsers_->setColumnWidth(2, std::max(40, ListViewUsers_->viewport()->width() -
                                                     UsersListViewColumnsWidth - securityNameWidth_ - 5));
  if (!model_.Rows().empty()) ListViewUsers_->setCurrentIndex(ListViewUsers_->Model().index(0, 0));
  ListViewUsers_->setFocus();
}

int TFormUsmUsersDlg::GetAbsoluteItemIndexFromItemIndependentAndSafe(int row) const {
  const int count = static_cast<int>(model_.Rows().size());
  if (row < 0 || row >= count) return -1;
  if (!UsmUsersLiveSearch || !UsmUsersLiveSearch->IsSearchActive()) return row;
  const TSearchList &list = UsmUsersLiveSearch->SearchList();
  if (static_cast<size_t>(row) >= list.size()) return -1;
  const intptr_t i = list[static_cast<size_t>(row)];
  return i >= 0 && i < count ? static_cast<int>(i) : -1;
}

int TFormUsmUsersDlg::SelectedRow() const {
  const QModelIndex index = ListViewUsers_->currentIndex();
  if (!index.isValid() || !ListViewUsers_->selectionModel()->isRowSelected(index.row(), {})) return -1;
  return index.row();
}

void TFormUsmUsersDlg::SelectName(const std::string &name) {
  for (int row = 0; row < ListViewUsers_->Model().RowCount(); ++row) {
    const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
    if (i >= 0 && model_.Rows()[static_cast<size_t>(i)].name == name) {
      const QModelIndex index = ListViewUsers_->Model().index(row, 0);
      ListViewUsers_->setCurrentIndex(index);
      ListViewUsers_->scrollTo(index);
      return;
    }
  }
}

void TFormUsmUsersDlg::UpdateUsers() {
  const int selected = SelectedRow();
  const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(selected);
  const std::string remembered = i >= 0 ? model_.Rows()[static_cast<size_t>(i)].name : std::string();
  model_.UpdateUsers();
  ListViewUsers_->Model().SetRowCount(static_cast<int>(model_.Rows().size()));
  const bool searching = UsmUsersLiveSearch && UsmUsersLiveSearch->IsSearchActive();
  UpdateUsmUsers(searching, true);
  if (!remembered.empty()) SelectName(remembered);
}

void TFormUsmUsersDlg::UpdateUsmUsers(bool bRestartSearch, bool bRestartSort) {
  const int column = ListViewUsers_->ColumnSorted();
  if (bRestartSort && column >= 0 && column < 3)
    model_.SortColumnIndex(column, ListViewUsers_->SortDirection());
  const bool searching = UsmUsersLiveSearch && UsmUsersLiveSearch->IsSearchActive();
  if (searching) {
    ListViewUsers_->Model().SetRowCount(static_cast<int>(UsmUsersLiveSearch->SearchList().size()));
  } else {
    ListViewUsers_->Model().SetRowCount(static_cast<int>(model_.Rows().size()));
    ListViewUsers_->SetLiveSearchEmptyStripes(false);
  }
  ListViewUsers_->Model().RefreshRows(0, ListViewUsers_->Model().RowCount() - 1);
  if (bRestartSearch && searching) (void)UsmUsersLiveSearch->RestartSearchNoDelay();
}

void TFormUsmUsersDlg::ColumnClick(int column) {
  if (column < 0 || column > 2) return;
  // The list shows rows by position: the selection is taken by name and put
  // back on the same profile wherever the sort moves it, so that Select,
  // Delete and the others act on the profile the user chose.
  const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(SelectedRow());
  const std::string remembered = i >= 0 ? model_.Rows()[static_cast<size_t>(i)].name : std::string();
  const bool ascending = column != ListViewUsers_->ColumnSorted() ? true : !ListViewUsers_->SortDirection();
  ListViewUsers_->SetSortDirection(ascending);
  ListViewUsers_->SetColumnSorted(column);
  model_.SortColumnIndex(column, ascending);
  const bool searching = UsmUsersLiveSearch && UsmUsersLiveSearch->IsSearchActive();
  UpdateUsmUsers(searching, searching);
  if (!remembered.empty()) SelectName(remembered);
}

void TFormUsmUsersDlg::EnableSelectionActions() {
  const bool any = SelectedRow() >= 0;
  for (QAction *a : {ActionProperties, ActionSelectUser, ActionDeleteUser, ActionCloneUser, ActionRenameUser})
    a->setEnabled(any);
}

bool TFormUsmUsersDlg::Editing() const {
  const QModelIndex current = ListViewUsers_->currentIndex();
  return current.isValid() && ListViewUsers_->indexWidget(current.siblingAtColumn(0)) != nullptr;
}

void TFormUsmUsersDlg::Select() {
  if (Editing()) return;
  const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(SelectedRow());
  if (i < 0) {
    Information("No USM User Profile selected!", kSelectContent);
    return;
  }
  const std::string name = model_.Rows()[static_cast<size_t>(i)].name;
  FUsmUser->Clear();
  if (!FUsmUser->ReadUser(name, false)) {
    // The file went away meanwhile: say so and stay.
    Information("USM User profile \"" + name + "\" no longer exists.",
                "Choose different SNMPv3 USM User Profile and repeat the action.", true);
    UpdateUsers();
    return;
  }
  accept();
}

void TFormUsmUsersDlg::EditUser(bool bCreateNewUser) {
  std::string oldName;
  FUsmUser->Clear();
  if (!bCreateNewUser) {
    const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(SelectedRow());
    if (i < 0) {
      Information(kNoneSelected, kSelectContent);
      return;
    }
    oldName = model_.Rows()[static_cast<size_t>(i)].name;
    (void)FUsmUser->ReadUser(oldName, false);
  }
  TFormSnmpSecurityPreferencesDlg dialog(this);
  if (!bCreateNewUser) dialog.FUsmUser->Copy(*FUsmUser);
  std::string newName;
  for (;;) {
    if (ShowModalWithParent(&dialog, this, poOwnerFormCenter) != QDialog::Accepted) return;
    newName = dialog.FUsmUser->GetUserName();
    const TUsmUsersMessage m = model_.CheckEditedName(newName, oldName);
    if (!m.empty()) {
      Show(m);
      continue;
    }
    FUsmUser->Copy(*dialog.FUsmUser);
    if (model_.SaveEditedUser(*FUsmUser, newName, oldName)) break;
    // Nothing was kept (the old file stays as it was): say so and offer
    // the entries again, to change the name or cancel.
    Show(model_.SaveFailedMessage(newName));
  }
  UpdateUsers();
  SelectName(newName);
}

void TFormUsmUsersDlg::Duplicate() {
  const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(SelectedRow());
  if (i < 0) {
    Information(kNoneSelected, kSelectContent);
    return;
  }
  const std::string source = model_.Rows()[static_cast<size_t>(i)].name;
  QString text;
  for (;;) {
    if (!ShowInputTaskDialog("Duplicate User Profile", "New user profile name", text, this)) return;
    const TUsmUsersMessage m = model_.CheckDuplicateName(text.toStdString());
    if (!m.empty()) {
      Show(m);
      continue;
    }
    if (model_.Duplicate(source, text.toStdString())) break;
    if (!TSnmpUsm::UserExists(source, false)) {
      Information("USM User profile \"" + source + "\" no longer exists.",
                  "Choose different SNMPv3 USM User Profile and repeat the action.", true);
      UpdateUsers();
      return;
    }
    Show(model_.SaveFailedMessage(text.toStdString()));
  }
  UpdateUsers();
  SelectName(text.toStdString());
}

void TFormUsmUsersDlg::Rename() {
  const int row = SelectedRow();
  if (row < 0) return;
  ButtonSelect_->setDefault(false);
  ListViewUsers_->edit(ListViewUsers_->Model().index(row, 0));
}

void TFormUsmUsersDlg::ShowNameBalloon() {
  balloon_ = QString::fromStdString(UsmProfileNameCharsMessage());
  const QRect r = ListViewUsers_->visualRect(ListViewUsers_->currentIndex());
  QToolTip::showText(ListViewUsers_->viewport()->mapToGlobal(r.center()), balloon_, ListViewUsers_, QRect(),
                     10000);
}

void TFormUsmUsersDlg::CaptionEdited(int row, const std::string &newName) {
  ButtonSelect_->setDefault(true);
  balloon_.clear();
  const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
  if (i < 0) return;
  const std::string oldName = model_.Rows()[static_cast<size_t>(i)].name;
  bool restart = false;
  const TUsmUsersMessage m = model_.Rename(oldName, newName, &restart);
  Show(m);
  if (restart) {
    QTimer::singleShot(0, this, [this, row] {
      if (row < ListViewUsers_->Model().RowCount()) {
        ListViewUsers_->setCurrentIndex(ListViewUsers_->Model().index(row, 0));
        Rename();
      }
    });
    return;
  }
  QTimer::singleShot(0, this, [this, newName, m] {
    UpdateUsers();
    if (m.empty()) SelectName(newName);
  });
}

void TFormUsmUsersDlg::Delete() {
  const int row = SelectedRow();
  const int i = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
  if (i < 0) {
    Information(kNoneSelected, kSelectContent);
    return;
  }
  const std::string name = model_.Rows()[static_cast<size_t>(i)].name;
  kx::qt::TaskDialogSpec spec;
  spec.title = "Korinex Vantage - Confirm delete";
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction =
      QString::fromStdString("Are you sure you want to delete \"" + name + "\" USM user profile?");
  spec.content = "Press Yes to delete profile. Press No to skip.";
  spec.commonButtons = kx::qt::TaskButtonYes | kx::qt::TaskButtonNo;
  spec.defaultButton = kx::qt::IDYES;
  if (kx::qt::ShowTaskDialog(spec, this).button != kx::qt::IDYES) return;
  (void)model_.Delete(name);
  // The row to select: among the rows shown.
  std::string next;
  const int rows = ListViewUsers_->Model().RowCount();
  if (rows > 1) {
    const int other = row + 1 < rows ? row + 1 : row - 1;
    const int j = GetAbsoluteItemIndexFromItemIndependentAndSafe(other);
    if (j >= 0) next = model_.Rows()[static_cast<size_t>(j)].name;
  }
  UpdateUsers();
  ListViewUsers_->clearSelection();
  ListViewUsers_->setCurrentIndex(QModelIndex());
  if (!next.empty()) SelectName(next);
}

void TFormUsmUsersDlg::keyPressEvent(QKeyEvent *event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) &&
      !Editing() && !SearchEdit_->hasFocus()) {
    QToolTip::hideText();
    if (event->key() == Qt::Key_Escape) {
      reject();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}
