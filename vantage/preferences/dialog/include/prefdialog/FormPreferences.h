// The preferences dialog: the page tree at the left, the caption bar and the
// page at the right, "&OK", "&Cancel" and "&Default" below. The widgets of
// every page bind to the page models; the dialog object lives as long as the
// settings store and remembers the page last left.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "prefdialog/DinvalePagesModel.h"
#include "prefdialog/PreferencePagesModel.h"
#include "prefdialog/QueryResultsColorsModel.h"
#include "preferences/PreferencesDlg.h"
#include "vantagegui/TaskMessages.h"

class QFontDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TQueryResultsColorsPage;
class TFormUrlDownloadWindow;

// Sets up a font dialog of the preferences: the screen fonts only, without
// the effects choices (strike-out and underline), which no font setting
// keeps.
void SetUpPreferencesFontDialog(QFontDialog &dialog);

// The work other windows do for the dialog (each may be left empty; the
// dialog then offers a plain default where one makes sense).
struct TPreferencesDialogServices {
  TPreferencesDialogHost pages;
  TNotificationPortsHost ports;
  TNotificationUserHost user;
  // Notifications on or off at once when the Dinvale group is applied.
  std::function<void(bool enabled)> enableNotifications;
  // The scheme file dialogs: save or load, the remembered folder and file.
  std::function<std::optional<std::string>(bool save, const std::string &folder, const std::string &file)>
      schemeFileDialog;
  // Asks before loading or saving the older ".qcs" form.
  std::function<bool(const std::string &extension)> confirmOldFormatLoad;
  std::function<bool(std::string &path)> confirmOldFormatSave;
  // A download window was opened (tests reach it here).
  std::function<void(TFormUrlDownloadWindow *window)> downloadStarted;
};

// The list look the preferences ask for (modern style, automatic selection).
[[nodiscard]] TListViewStylePreferences ListStylePreferences(const TPreferencesDlg &store);

class TFormPreferences : public QDialog {
 public:
  TFormPreferences(TPreferencesDlg &store, TPreferencesDialogServices services, QWidget *parent = nullptr);
  ~TFormPreferences() override;

  [[nodiscard]] QTreeWidget *TreeViewPreferences() const { return tree_; }
  [[nodiscard]] QStackedWidget *PageControl() const { return pages_; }
  [[nodiscard]] QLabel *CaptionBar() const { return caption_; }
  [[nodiscard]] QPushButton *OKBtn() const { return ok_; }
  [[nodiscard]] QPushButton *CancelBtn() const { return cancel_; }
  [[nodiscard]] QPushButton *DefaultBtn() const { return default_; }
  // The widget bound to a control of the page tables.
  [[nodiscard]] QWidget *Control(const std::string &id) const;
  // A button by its object name.
  [[nodiscard]] QPushButton *Button(const QString &name) const;
  [[nodiscard]] QTreeWidget *PortList() const { return portList_; }
  [[nodiscard]] QLabel *UserLabel(const std::string &id) const;
  [[nodiscard]] TQueryResultsColorsPage *ColorsPage() const { return colorsPage_; }
  // The tab caption of the page showing.
  [[nodiscard]] std::string ActiveTab() const;
  void SelectPage(const std::string &tab);

  [[nodiscard]] TPreferencePagesModel &Model() { return model_; }
  [[nodiscard]] TQueryResultsColorsModel &Colors() { return colors_; }
  [[nodiscard]] TNotificationPortsModel &Ports() { return ports_; }
  [[nodiscard]] TNotificationUserModel &User() { return user_; }

  void OKBtnClick();
  void CancelBtnClick();
  void DefaultClick();
  // The "Update" and "View" buttons of pages "IEEE" and "IANA".
  void UpdateList(TPreferencesDlg::TAssignedNumbersList list);
  void ViewList(bool ieee);

 protected:
  void showEvent(QShowEvent *event) override;
  void reject() override;

 private:
  struct TBinding;
  void FormShow();
  // The tree style, the port list's look and the dialog's font.
  void ApplyVistaStyle();
  void BuildPages();
  QWidget *BuildGenericPage(const TTabSheetRecord &page);
  void AddPageExtras(const std::string &tab, class QVBoxLayout *layout, QWidget *page);
  // The line of the radio choice a condition names, on the page being built.
  class QHBoxLayout *ChoiceRow(const TCondition &condition) const;
  QWidget *BuildPortsPage();
  QWidget *BuildUsersPage();
  QWidget *BuildColorsPage();
  void BuildTree();
  void TreeViewPreferencesChange();
  void RefreshControls();
  void RefreshPorts();
  void RefreshUser();
  void RememberPage();

  TPreferencesDlg &store_;
  TPreferencesDialogServices services_;
  TPreferencePagesModel model_;
  TQueryResultsColorsModel colors_;
  TNotificationPortsModel ports_;
  TNotificationUserModel user_;
  QTreeWidget *tree_;
  QStackedWidget *pages_;
  QLabel *caption_;
  QPushButton *ok_, *cancel_, *default_;
  QTreeWidget *portList_ = nullptr;
  TQueryResultsColorsPage *colorsPage_ = nullptr;
  std::map<std::string, QWidget *> pageByTab_;
  std::vector<std::unique_ptr<TBinding>> bindings_;
  std::map<std::string, QLabel *> userLabels_;
  std::string rememberedTab_;
  bool bInitialized = false;
  bool refreshing_ = false;
  std::unique_ptr<TPreferenceFields> before_;
  // The notification ports as the dialog was shown (port, transport, default).
  std::vector<TPortWord> portsBefore_;
  std::unique_ptr<TFormUrlDownloadWindow> download_;
};
