// The windows that edit SNMPv3 users and TLS credentials, driven through
// their widgets: the password and key dialogs, the USM settings dialog, the
// users dialog, the TSM settings dialog and the agent profile pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "dialog_driver.h"
#include "kxqt/ImageList.h"
#include "kxqt/KeyLocks.h"
#include "kxqt/MessageBox.h"
#include "kxqt/TaskDialog.h"
#include "query/AgentProfile.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionDialog.h"
#include "quill/quill.h"
#include "security/TlsPublicKeysDatabase.h"
#include "security/UsmUser.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "securitygui/SecurityWindowsInstall.h"
#include "securitygui/SessionSecurityPages.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "securitygui/TlsCredentialWindows.h"
#include "securitygui/UsmUsersDialog.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagegui/TaskMessages.h"

namespace securitytest {

using Bytes = std::vector<BYTE>;

// The main window's TLS database for the pages.
struct DatabaseWindow : IQueryMainWindow {
  TTlsPublicKeysDatabase database;
  TTlsPublicKeysDatabase *TlsPublicKeysDatabase() override { return &database; }
};

// The texts of a task dialog, and a click on one of its buttons.
inline std::string TaskText(QWidget *w) {
  auto *t = dynamic_cast<kx::qt::TaskDialog *>(w);
  if (!t) return {};
  return (t->Spec().mainInstruction + "|" + t->Spec().content).toStdString();
}
inline void Press(QWidget *w, int id) {
  auto *t = dynamic_cast<kx::qt::TaskDialog *>(w);
  if (t && t->Button(id)) t->Button(id)->click();
}
// Answers the next modal task dialog with a button, recording its text.
inline void Answer(std::string *text, int id) {
  kxtest::WhenModalShown([text, id](QWidget *w) {
    if (text) *text = TaskText(w);
    Press(w, id);
  });
}

// Answers the modal windows that open one after another, an action each:
// the text for an input box, "OK" or a button number for a task dialog;
// their texts are kept in seen, in turn.
class ScriptedAnswers {
 public:
  explicit ScriptedAnswers(std::vector<std::string> script) : script_(std::move(script)) {
    step_ = [this](QWidget *w) {
      const std::string &action = script_[seen.size()];
      seen.push_back(TaskText(w));
      if (auto *box = dynamic_cast<kx::qt::InputBoxDialog *>(w)) {
        box->findChild<QLineEdit *>()->setText(QString::fromStdString(action));
        box->accept();
      } else {
        Press(w, action == "OK" ? kx::qt::IDOK : std::stoi(action));
      }
      if (seen.size() < script_.size()) kxtest::WhenModalShown(step_);
    };
    kxtest::WhenModalShown(step_);
  }
  [[nodiscard]] bool AllAnswered() const { return seen.size() == script_.size(); }
  std::vector<std::string> seen;

 private:
  std::vector<std::string> script_;
  std::function<void(QWidget *)> step_;
};

class SecurityWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    SetQueryMainWindow(&window_);
    SetSecurityWindowPreferences({});
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    SetQueryMainWindow(nullptr);
    SetSecurityWindowPreferences({});
    QuillCleanup();
    SnmpCleanup();
  }
  void WriteUser(const std::string &name, const std::string &security, int auth, int priv) {
    TUsmUser user;
    user.SetUserSecurityName(security);
    user.SetAuthProtocol(auth);
    user.SetPrivProtocol(priv);
    user.m_bytesUsmUserAuthKey = Bytes(20, 0x11);
    ASSERT_TRUE(user.WriteUser(name, false));
  }
  kxtest::TempEnvironment env_;
  DatabaseWindow window_;
};

// ---- password and key dialogs ----

TEST_F(SecurityWindowsTest, PasswordDialogTypedPasswordsAndMismatch) {
  TFormPasswordDlg dialog;
  dialog.SetCaption("Password For Authentication Protocol", true);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Password For Authentication Protocol");
  EXPECT_FALSE(dialog.ButtonKey()->isVisible());  // key editing is off by default
  EXPECT_EQ(dialog.EditPassword()->echoMode(), QLineEdit::Password);
  QTest::keyClicks(dialog.EditPassword(), "#0x01 0x02");
  EXPECT_EQ(dialog.LabelKeySource()->text(), "Enter password in HEX dump format");
  QTest::keyClicks(dialog.EditPasswordConfirmation(), "#1 3");
  std::string message;
  Answer(&message, kx::qt::IDOK);
  dialog.ButtonOk()->click();
  EXPECT_NE(message.find("Password phrase does not match"), std::string::npos) << message;
  EXPECT_TRUE(dialog.isVisible());
  dialog.EditPasswordConfirmation()->setText("#1 2");
  dialog.ButtonOk()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.nPasswordType(), ksHexPassword);
  BYTE hex[16];
  int len = 0;
  ASSERT_TRUE(dialog.GetHexPassword(hex, &len, sizeof hex));
  EXPECT_EQ(Bytes(hex, hex + len), (Bytes{1, 2}));
  dialog.CheckBoxHideTyping()->click();
  EXPECT_EQ(dialog.EditPassword()->echoMode(), QLineEdit::Normal);
}

// The Caps Lock note follows the lock on showing, on activation and after a
// key released in any control of the dialog or in the dialog itself.
TEST_F(SecurityWindowsTest, PasswordDialogCapsLockNoteFollowsTheLock) {
  bool capsLock = true;
  kx::qt::SetCapsLockProbe([&capsLock] { return capsLock; });
  struct ProbeReset {
    ~ProbeReset() { kx::qt::SetCapsLockProbe(nullptr); }
  } reset;
  const QString note = "Note: Caps Lock is active. Passwords are case-sensitive.";
  TFormPasswordDlg dialog;
  dialog.SetCaption("Password For Authentication Protocol", true);
  dialog.show();
  EXPECT_EQ(dialog.LabelCapsLock()->text(), note) << "on showing";

  struct Step {
    const char *where;
    QWidget *receiver;
    bool lockOn;
  };
  const Step steps[] = {
      {"password box", dialog.EditPassword(), false},
      {"confirmation box", dialog.EditPasswordConfirmation(), true},
      {"hide typing box", dialog.CheckBoxHideTyping(), false},
      {"OK button", dialog.ButtonOk(), true},
      {"the dialog itself", &dialog, false},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.where);
    capsLock = step.lockOn;
    QTest::keyRelease(step.receiver, Qt::Key_CapsLock);
    EXPECT_EQ(dialog.LabelCapsLock()->text(), step.lockOn ? note : QString());
  }

  capsLock = true;
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&dialog, &activate);
  EXPECT_EQ(dialog.LabelCapsLock()->text(), note) << "on activation";
}

TEST_F(SecurityWindowsTest, KeyDialogPastesAndTypesAKey) {
  SetSecurityWindowPreferences({true, false});
  TFormPasswordDlg dialog;
  dialog.SetAuthProtocol(1);  // HMAC-MD5: 16 boxes
  dialog.SetCaption("Password For Privacy Protocol", false);
  dialog.show();
  ASSERT_TRUE(dialog.ButtonKey()->isVisible());
  std::string twenty, sixteen;
  for (int i = 0; i < 20; ++i) twenty += (i ? " " : "") + std::to_string(i + 1);
  for (int i = 0; i < 16; ++i) sixteen += (i ? " 0x" : "0x") + std::to_string(20 + i);
  bool checked = false;
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *keys = dynamic_cast<TFormPasswordKeyDlg *>(w);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->windowTitle(), "Binary Key For Privacy Protocol");
    EXPECT_EQ(keys->KeyEdits().size(), 16u);
    QApplication::clipboard()->setText(QString::fromStdString(twenty));
    keys->EnableDisablePaste();
    EXPECT_FALSE(keys->ButtonPasteAll()->isEnabled());
    QApplication::clipboard()->setText(QString::fromStdString(sixteen));
    keys->EnableDisablePaste();
    EXPECT_TRUE(keys->ButtonPasteAll()->isEnabled());
    keys->ButtonPasteAll()->click();
    EXPECT_EQ(keys->KeyEdits()[0]->text(), "20");
    EXPECT_EQ(keys->KeyEdits()[15]->text(), "35");
    // Typing: a character that is no hex digit is refused with a note; a
    // single digit is the octet 0x0A.
    keys->KeyEdits()[1]->clear();
    keys->KeyEdits()[1]->setFocus();
    QTest::keyClick(keys->KeyEdits()[1], Qt::Key_G);
    EXPECT_EQ(keys->LabelCaption()->text(), "Enter values in hex format (0..9, a..f)");
    QTest::keyClicks(keys->KeyEdits()[1], "A");
    EXPECT_EQ(keys->KeyEdits()[1]->text(), "A");
    EXPECT_TRUE(keys->LabelCaption()->text().isEmpty());
    // Ctrl+V goes past the key filter: a pasted text that is no hex octet
    // must not reach the box, where OK would read it as 0.
    keys->KeyEdits()[2]->clear();
    keys->KeyEdits()[2]->setFocus();
    QApplication::clipboard()->setText("zz");
    QTest::keyClick(keys->KeyEdits()[2], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(keys->KeyEdits()[2]->text(), "");
    QApplication::clipboard()->setText("7f");
    QTest::keyClick(keys->KeyEdits()[2], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(keys->KeyEdits()[2]->text(), "7f");
    checked = true;
    keys->ButtonOk()->click();
  });
  dialog.EditPassword()->setText("one");
  dialog.EditPasswordConfirmation()->setText("other");
  dialog.ButtonKeyClick();
  ASSERT_TRUE(checked);
  EXPECT_EQ(dialog.LabelKeySource()->text(), "Entered is binary key");
  dialog.ButtonOk()->click();  // the boxes differ: a binary key ignores them
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  Bytes key;
  ASSERT_TRUE(dialog.GetCurrentKeyAsBytes(&key));
  ASSERT_EQ(key.size(), 16u);
  EXPECT_EQ(key[0], 0x20);
  EXPECT_EQ(key[1], 0x0A);
  EXPECT_EQ(key[2], 0x7F);
  EXPECT_EQ(key[15], 0x35);
}

// ---- "SNMPv3 Security Parameters (USM)" ----

TEST_F(SecurityWindowsTest, UsmSettingsDialogRules) {
  TFormSnmpSecurityPreferencesDlg dialog;
  dialog.FUsmUser->SetUserName("router");
  dialog.FUsmUser->SetUserSecurityName("");
  dialog.FUsmUser->SetAuthProtocol(apHmacMd5);
  dialog.FUsmUser->SetUserContextEngineId("abc", true);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "SNMPv3 Security Parameters (USM)");
  EXPECT_EQ(dialog.EditContextEngineId()->text(), "abc");
  EXPECT_TRUE(dialog.ButtonChangeAuthPassword()->isEnabled());
  EXPECT_FALSE(dialog.ButtonChangePrivPassword()->isEnabled());
  // Diffie-Hellman checks the not-localized box and locks the passwords.
  dialog.CheckBoxDiffieHellmanUser()->click();
  EXPECT_TRUE(dialog.CheckBoxNotLocalized()->isChecked());
  EXPECT_FALSE(dialog.ButtonChangeAuthPassword()->isEnabled());
  EXPECT_TRUE(dialog.EditDiffieHellmanManagerRandom()->isEnabled());
  dialog.CheckBoxDiffieHellmanUser()->click();
  EXPECT_FALSE(dialog.CheckBoxNotLocalized()->isChecked());
  EXPECT_TRUE(dialog.ButtonChangeAuthPassword()->isEnabled());
  // A colon is refused with the balloon.
  dialog.EditUserName()->setFocus();
  QTest::keyClicks(dialog.EditUserName(), ":x");
  EXPECT_EQ(dialog.EditUserName()->text(), "routerx");
  EXPECT_TRUE(dialog.BalloonText().isEmpty());
  QTest::keyClicks(dialog.EditUserName(), "?");
  EXPECT_TRUE(dialog.BalloonText().startsWith("A USM User Profile name can't contain any of the "));
  // OK checks in order.
  std::string message;
  Answer(&message, kx::qt::IDOK);
  dialog.OKBtn()->click();
  EXPECT_NE(message.find("Security User Name may not be empty."), std::string::npos) << message;
  dialog.EditSecurityName()->setText("md5user");
  dialog.ComboBoxPrivProtocol()->setCurrentIndex(1);
  // The password dialog of the privacy row.
  kxtest::WhenModalShown([](QWidget *w) {
    auto *p = dynamic_cast<TFormPasswordDlg *>(w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Password For Privacy Protocol");
    p->EditPassword()->setText("despassword1");
    p->EditPasswordConfirmation()->setText("despassword1");
    p->ButtonOk()->click();
  });
  dialog.ButtonChangePrivPassword()->click();
  EXPECT_TRUE(dialog.FUsmUser->m_bPrivPasswordChanged);
  // HMAC-SHA without its password would keep no key that fits: OK refuses.
  dialog.ComboBoxAuthProtocol()->setCurrentIndex(2);
  Answer(&message, kx::qt::IDOK);
  dialog.OKBtn()->click();
  EXPECT_NE(message.find("The authentication protocol changed to HMAC-SHA."), std::string::npos) << message;
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.FUsmUser->m_nUsmUserAuthProtocol, kUsmProtocolMd5OrDes);
  dialog.ComboBoxAuthProtocol()->setCurrentIndex(1);
  dialog.OKBtn()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.FUsmUser->GetUserName(), "routerx");
  EXPECT_EQ(dialog.FUsmUser->m_nUsmUserPrivProtocol, kUsmProtocolMd5OrDes);
  EXPECT_EQ(dialog.FUsmUser->m_bytesUsmUserPrivKey.size(), 16u);
  EXPECT_FALSE(dialog.FUsmUser->m_bPrivPasswordChanged);
  EXPECT_EQ(dialog.FUsmUser->m_bytesUsmUserContextEngineId, (Bytes{'a', 'b', 'c'}));
}

TEST_F(SecurityWindowsTest, UsmSettingsDialogWithoutProfileNameIsShorter) {
  TFormSnmpSecurityPreferencesDlg shown, hidden;
  hidden.bUserProfileNameDisabled = true;
  shown.show();
  hidden.show();
  EXPECT_LT(hidden.height(), shown.height());
  EXPECT_FALSE(hidden.EditUserName()->isVisible());
  hidden.EditSecurityName()->setText("s");
  hidden.OKBtn()->click();  // an empty profile name does not block
  EXPECT_EQ(hidden.result(), QDialog::Accepted);
}

TEST_F(SecurityWindowsTest, SaveToProfileAsksAgainForATakenNameAndChecksItsCharacters) {
  WriteUser("taken", "old", 0, 0);
  TFormSnmpSecurityPreferencesDlg dialog;
  dialog.FUsmUser->SetUserSecurityName("fresh");
  dialog.show();
  // "a:b" is refused; "taken" asks about overwriting: New asks again,
  // Overwrite writes; then the success message.
  ScriptedAnswers answers({"a:b", "OK", "taken", "100", "taken", "101", "OK"});
  const std::vector<std::string> &seen = answers.seen;
  dialog.ButtonSaveUserProfile()->click();
  ASSERT_TRUE(answers.AllAnswered());
  EXPECT_NE(seen[1].find("User profile \"a:b\" contains invalid characters."), std::string::npos);
  EXPECT_NE(seen[3].find("Would you like to overwrite existing USM user profile?"), std::string::npos);
  EXPECT_NE(seen[6].find("New user profile \"taken\" succesfully created."), std::string::npos);
  TUsmUser user;
  ASSERT_TRUE(user.ReadUser("taken", false));
  EXPECT_EQ(user.GetUserSecurityName(), "fresh");
}

// "Save to profile..." writes the user the page shows: a security name and
// protocols chosen on the page, and the password given for the chosen
// protocol, reach the file (the page's own user changes only on OK).
TEST_F(SecurityWindowsTest, SaveToProfileWritesWhatThePageShows) {
  TFormSnmpSecurityPreferencesDlg dialog;
  dialog.FUsmUser->SetUserSecurityName("old");
  dialog.show();
  dialog.EditSecurityName()->setText("shauser");
  dialog.ComboBoxAuthProtocol()->setCurrentIndex(2);  // HMAC-SHA
  // As the authentication "Change Password..." button leaves it.
  dialog.FUsmUser->m_sUsmUserAuthPassword = "shapassword1";
  dialog.FUsmUser->MarkAuthPasswordModified(true, false);
  ScriptedAnswers answers({"saved", "OK"});
  const std::vector<std::string> &seen = answers.seen;
  dialog.ButtonSaveUserProfile()->click();
  ASSERT_TRUE(answers.AllAnswered());
  EXPECT_NE(seen[1].find("succesfully created"), std::string::npos) << seen[1];
  TUsmUser user;
  ASSERT_TRUE(user.ReadUser("saved", false));
  EXPECT_EQ(user.GetUserSecurityName(), "shauser");
  EXPECT_EQ(user.GetAuthProtocol(), apHmacSha);
  // The SHA-1 key of the password (not localized: no engine yet).
  const Bytes key = {0x4E, 0x23, 0x00, 0x1B, 0x4A, 0x2D, 0xDB, 0xA3, 0x1C, 0xA1,
                     0x9D, 0x91, 0x5C, 0x33, 0x59, 0xE4, 0x11, 0x88, 0x00, 0x6F};
  EXPECT_EQ(user.m_bytesUsmUserAuthKey, key);
  // The page's user is what it was until OK.
  EXPECT_EQ(dialog.FUsmUser->GetUserSecurityName(), "old");
}

// ---- "SNMPv3 USM User Profiles" ----

TEST_F(SecurityWindowsTest, UsersDialogListsSelectsAndDeletes) {
  WriteUser("beta", "bob", 2, 2);
  WriteUser("alpha", "alice", 1, 0);
  WriteUser("KorinexVantageAgentProfile:lab", "hidden", 0, 0);
  TFormUsmUsersDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "SNMPv3 USM User Profiles");
  auto &model = dialog.ListViewUsers()->Model();
  ASSERT_EQ(model.RowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "alpha");
  EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "Authentication and privacy");
  EXPECT_EQ(dialog.SelectedRow(), 0);
  // Deleting the last of two selects the remaining row.
  dialog.ListViewUsers()->setCurrentIndex(model.index(1, 0));
  std::string question;
  Answer(&question, kx::qt::IDYES);
  dialog.Delete();
  EXPECT_NE(question.find("Are you sure you want to delete \"beta\" USM user profile?"), std::string::npos);
  ASSERT_EQ(model.RowCount(), 1);
  EXPECT_EQ(dialog.SelectedRow(), 0);
  EXPECT_FALSE(TSnmpUsm::UserExists("beta", false));
  // Select on a file that went away says so and stays open.
  std::filesystem::remove(UsmUserFolder(false) + "/alpha.uufx");
  std::string message;
  Answer(&message, kx::qt::IDOK);
  dialog.Select();
  EXPECT_NE(message.find("no longer exists"), std::string::npos) << message;
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(model.RowCount(), 0);
  Answer(&message, kx::qt::IDOK);
  dialog.Select();
  EXPECT_NE(message.find("No USM User Profile selected!"), std::string::npos);
}

// The users dialog's commands and rows show the users pictures: a user on
// every row, and the properties, delete and new pictures on their commands,
// tool bar and pop-up menu alike.
TEST_F(SecurityWindowsTest, UsersDialogRowsAndCommandsShowTheUsersPictures) {
  WriteUser("alpha", "alice", 1, 0);
  TFormUsmUsersDlg dialog;
  dialog.show();
  const kx::qt::ImageList &images = UsersImages();
  ASSERT_GT(images.Count(), 3);
  const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  auto &model = dialog.ListViewUsers()->Model();
  ASSERT_EQ(model.RowCount(), 1);
  const QVariant row = model.data(model.index(0, 0), Qt::DecorationRole);
  ASSERT_TRUE(row.canConvert<QPixmap>());
  EXPECT_EQ(row.value<QPixmap>().toImage(), images.Pixmap(uiUser).toImage());
  const std::pair<const char *, TUsersImage> cases[] = {
      {"New User Profile", uiNew},
      {"Properties", uiProperties},
      {"Delete User Profile", uiDelete},
  };
  for (const auto &[caption, image] : cases) {
    SCOPED_TRACE(caption);
    QAction *action = nullptr;
    for (QAction *a : dialog.PopupMenuUsers()->actions())
      if (a->text() == caption) action = a;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(picture(action->icon()), picture(images.Icon(image)));
  }
  // The agent's users window deletes with the same picture.
  TAgentProfile ap;
  ap.sFAgentAddress = "127.0.0.1";
  TFormRemoteUsmUsers remote(ap, "127.0.0.1");
  QAction *remove = nullptr;
  for (QAction *a : remote.PopupMenu()->actions())
    if (a->text() == "Delete User") remove = a;
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(picture(remove->icon()), picture(images.Icon(uiDelete)));
  // The pictures differ from each other.
  EXPECT_NE(picture(images.Icon(uiNew)), picture(images.Icon(uiDelete)));
  EXPECT_NE(picture(images.Icon(uiProperties)), picture(images.Icon(uiDelete)));
}

TEST_F(SecurityWindowsTest, UsersDialogLiveSearchFiltersRowsAndNewProfilesFollowIt) {
  WriteUser("core router", "shauser", 2, 2);
  WriteUser("lab switch", "md5user", 1, 1);
  WriteUser("KorinexVantageAgentProfile:core", "shauser", 0, 0);
  TFormUsmUsersDlg dialog;
  dialog.show();
  auto &model = dialog.ListViewUsers()->Model();
  QTest::keyClicks(dialog.SearchEdit(), "sha");
  dialog.LiveSearch()->SearchTimerTick();
  ASSERT_EQ(model.RowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "core router");
  // A new profile shows only when it matches the search.
  WriteUser("another sha", "shauser", 2, 0);
  WriteUser("plain", "nobody", 0, 0);
  dialog.UpdateUsers();
  QTest::qWait(20);
  ASSERT_EQ(model.RowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "another sha");
  // Clicking "Security level" sorts by the level text, twice the other way.
  dialog.SearchEdit()->clear();
  dialog.LiveSearch()->SearchTimerTick();
  ASSERT_EQ(model.RowCount(), 4);
  auto column = [&](int c) {
    std::vector<std::string> texts;
    for (int r = 0; r < model.RowCount(); ++r)
      texts.push_back(model.data(model.index(r, c), Qt::DisplayRole).toString().toStdString());
    return texts;
  };
  dialog.ListViewUsers()->SetColumnSorted(-1);
  Q_EMIT dialog.ListViewUsers()->header()->sectionClicked(2);
  EXPECT_EQ(column(2).front(), "Authentication");
  Q_EMIT dialog.ListViewUsers()->header()->sectionClicked(2);
  EXPECT_EQ(column(2).front(), "No security");
}

// The live search resets the list a moment after the dialog opens (its
// typing delay runs from creation) and again when the search box is
// cleared: the profile chosen stays selected, so that Select takes it.
TEST_F(SecurityWindowsTest, UsersDialogKeepsTheChosenProfileOverSearchResets) {
  WriteUser("alpha", "alice", 1, 0);
  WriteUser("beta", "bob", 2, 2);
  TFormUsmUsersDlg dialog;
  dialog.show();
  auto &model = dialog.ListViewUsers()->Model();
  ASSERT_EQ(model.RowCount(), 2);
  ASSERT_EQ(dialog.SelectedRow(), 0);
  // The first tick of the typing delay, with an empty box.
  dialog.LiveSearch()->SearchTimerTick();
  EXPECT_EQ(dialog.SelectedRow(), 0);

  // A hit chosen during a search, then the box cleared: the hit is row 0
  // of the search but row 1 of the whole list.
  QTest::keyClicks(dialog.SearchEdit(), "bob");
  dialog.LiveSearch()->SearchTimerTick();
  ASSERT_EQ(model.RowCount(), 1);
  dialog.ListViewUsers()->setCurrentIndex(model.index(0, 0));
  dialog.SearchEdit()->clear();
  ASSERT_EQ(model.RowCount(), 2);
  EXPECT_EQ(dialog.SelectedRow(), 1);
  dialog.Select();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.FUsmUser->GetUserSecurityName(), "bob");
}

// Each column through the header: its caption, the order of a first and a
// second click, and the selected profile staying selected wherever the sort
// moves it (the list shows rows by position, and Delete acts on the row).
TEST_F(SecurityWindowsTest, UsersDialogHeaderSortsEachColumnAndKeepsTheSelectedProfile) {
  WriteUser("beta", "carol", 2, 2);
  WriteUser("Alpha", "bob", 1, 0);
  WriteUser("gamma", "Alice", 0, 0);
  TFormUsmUsersDlg dialog;
  dialog.show();
  auto &model = dialog.ListViewUsers()->Model();
  ASSERT_EQ(model.RowCount(), 3);
  auto names = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < model.RowCount(); ++r)
      out.push_back(model.data(model.index(r, 0), Qt::DisplayRole).toString().toStdString());
    return out;
  };
  auto selected = [&] {
    const int row = dialog.SelectedRow();
    return row < 0 ? std::string()
                   : model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString();
  };
  using V = std::vector<std::string>;
  const struct {
    int column;
    const char *caption;
    V ascending;
  } columns[] = {{1, "Security user name", {"gamma", "Alpha", "beta"}},
                 {2, "Security level", {"Alpha", "beta", "gamma"}},
                 {0, "User profile name", {"Alpha", "beta", "gamma"}}};
  for (const auto &c : columns) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(model.headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              c.caption);
    dialog.SelectName("beta");
    ASSERT_EQ(selected(), "beta");
    dialog.ListViewUsers()->SetColumnSorted(-1);
    Q_EMIT dialog.ListViewUsers()->header()->sectionClicked(c.column);
    EXPECT_EQ(names(), c.ascending);
    EXPECT_EQ(selected(), "beta");
    dialog.SelectName("gamma");
    Q_EMIT dialog.ListViewUsers()->header()->sectionClicked(c.column);
    EXPECT_EQ(names(), (V(c.ascending.rbegin(), c.ascending.rend())));
    EXPECT_EQ(selected(), "gamma");
  }
}

// Stored column widths that would hide their columns (zero, negative) open
// at the defaults.
TEST_F(SecurityWindowsTest, UsersDialogColumnsStoredWithoutWidthOpenAtTheDefaults) {
  WriteUser("alpha", "alice", 1, 0);
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ASSERT_TRUE(ini.WriteInteger("Preferences\\UsmUsers", "NameWidth", 0));
  ASSERT_TRUE(ini.WriteInteger("Preferences\\UsmUsers", "SecurityEngineIdWidth", -20));
  {
    TFormUsmUsersDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.ListViewUsers()->columnWidth(0), 170);
    EXPECT_EQ(dialog.ListViewUsers()->columnWidth(1), 150);
    EXPECT_GT(dialog.ListViewUsers()->columnWidth(2), 0);
  }
  (void)ini.DeleteKey("Preferences\\UsmUsers", "NameWidth");
  (void)ini.DeleteKey("Preferences\\UsmUsers", "SecurityEngineIdWidth");
}

TEST_F(SecurityWindowsTest, UsersDialogRenamesByCaptionAndSelects) {
  WriteUser("alpha", "alice", 1, 0);
  WriteUser("gamma", "carol", 0, 0);
  TFormUsmUsersDlg dialog;
  dialog.show();
  std::string message;
  Answer(&message, kx::qt::IDOK);
  dialog.CaptionEdited(0, "GAMMA");
  EXPECT_NE(message.find("USM User profile \"GAMMA\" already exist."), std::string::npos);
  // The caption goes back into editing; leave it.
  QTest::qWait(50);
  ASSERT_TRUE(dialog.Editing());
  QWidget *editor = dialog.ListViewUsers()->indexWidget(dialog.ListViewUsers()->currentIndex());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Escape);
  QTest::qWait(20);
  ASSERT_FALSE(dialog.Editing());
  EXPECT_TRUE(dialog.isVisible());
  dialog.CaptionEdited(0, "delta");
  QTest::qWait(50);
  auto &model = dialog.ListViewUsers()->Model();
  ASSERT_EQ(model.RowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "delta");
  dialog.SelectName("delta");
  dialog.Select();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.FUsmUser->GetUserName(), "delta");
  EXPECT_EQ(dialog.FUsmUser->GetUserSecurityName(), "alice");
}

// A profile that cannot be written (here a name past the file-name limit)
// is reported, the entries are offered again, and the stored profile stays
// as it was; the list shows no profile that was not kept.
TEST_F(SecurityWindowsTest, UsersDialogTellsOfAProfileThatCouldNotBeSaved) {
  WriteUser("alpha", "alice", 1, 0);
  const std::string file = UsmUserFolder(false) + "/alpha.uufx";
  auto contents = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = contents();
  const std::string tooLong(300, 'n');
  TFormUsmUsersDlg dialog;
  dialog.show();
  auto &model = dialog.ListViewUsers()->Model();
  // Each way to write a profile: what the first window is given, and what
  // the window offered again shows.
  struct Case {
    const char *what;
    std::function<void()> start;
  };
  const std::vector<Case> cases = {
      {"properties", [&] { dialog.EditUser(false); }},
      {"new", [&] { dialog.EditUser(true); }},
      {"duplicate", [&] { dialog.Duplicate(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dialog.SelectName("alpha");
    std::vector<std::string> seen;
    QString offeredAgain;
    // The entry window, the error message, the entry window again (left).
    std::function<void(QWidget *)> step = [&](QWidget *w) {
      seen.push_back(TaskText(w));
      auto *settings = dynamic_cast<TFormSnmpSecurityPreferencesDlg *>(w);
      auto *box = dynamic_cast<kx::qt::InputBoxDialog *>(w);
      QLineEdit *name = settings ? settings->EditUserName() : box ? box->findChild<QLineEdit *>() : nullptr;
      if (seen.size() == 1 && name) {
        name->setText(QString::fromStdString(tooLong));
        if (settings && settings->EditSecurityName()->text().isEmpty())
          settings->EditSecurityName()->setText("s");
        settings ? settings->OKBtn()->click() : box->accept();
      } else if (seen.size() == 2) {
        Press(w, kx::qt::IDOK);
      } else {
        if (name) offeredAgain = name->text();
        if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
      }
      if (seen.size() < 3) kxtest::WhenModalShown(step);
    };
    kxtest::WhenModalShown(step);
    c.start();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[1].find("Error saving file " + UsmUserFolder(false) + "/" + tooLong + ".uufx."),
              std::string::npos)
        << seen[1];
    EXPECT_EQ(offeredAgain.toStdString(), tooLong);
    EXPECT_EQ(contents(), before);
    ASSERT_EQ(model.RowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "alpha");
  }
}

// ---- TLS ----

class TlsWindowsTest : public SecurityWindowsTest {
 protected:
  std::string MakeCertificate(const std::string &name) {
    const std::string cert = (env_.Root() / (name + ".pem")).string();
    const std::string key = (env_.Root() / (name + ".key")).string();
    std::string out;
    EXPECT_EQ(kxtest::RunCommand(
                  {"openssl", "req", "-x509", "-nodes", "-days", "30", "-newkey", "ec", "-pkeyopt",
                   "ec_paramgen_curve:prime256v1", "-subj", "/CN=" + name, "-keyout", key, "-out", cert},
                  60000, &out),
              0)
        << out;
    return cert;
  }
};

TEST_F(TlsWindowsTest, TsmDialogLoadsShowsAndDeletes) {
  KXTEST_REQUIRE_TOOL("openssl");
  const std::string cert = MakeCertificate("manager");
  SetFileDialogRunner([&](TFileDialogComponent &d, QWidget *, bool save) {
    if (save) return false;
    d.FileName = QString::fromStdString(cert);
    return true;
  });
  window_.database.AddAcceptedFingerprint("127.0.0.1", 10161, "", "AA:BB", "SHA256", true, "");
  TFormSnmpSecurityPreferencesTsmDlg dialog;
  dialog.Settings.sFAgentAddress = "127.0.0.1";
  dialog.Settings.dwFAgentSnmpPort = 10161;
  dialog.Settings.sFTlsAgentFingerprint = "AA:BB";
  dialog.show();
  TTlsCredentialsPanel &panel = *dialog.Panel();
  const auto kCert = TTlsCredentialKind::Certificate;
  EXPECT_FALSE(panel.Button(kCert, TTlsCredentialsPanel::kSave)->isEnabled());
  panel.Button(kCert, TTlsCredentialsPanel::kLoad)->click();
  EXPECT_EQ(panel.Display(kCert)->text(), "manager.pem (Embedded)");
  EXPECT_TRUE(panel.Button(kCert, TTlsCredentialsPanel::kSave)->isEnabled());
  EXPECT_EQ(dialog.Settings.Certificate.format, 3u);
  EXPECT_EQ(ReadTlsRememberedFolder("CertificateLastLoadPath"), env_.Root().string());
  EXPECT_EQ(panel.EditPassword()->text(), "Password is not set.");
  kxtest::WhenModalShown([](QWidget *w) {
    auto *p = dynamic_cast<TFormPasswordDlg *>(w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Password For Certificate and Private Key");
    p->EditPassword()->setText("  tls secret ");
    p->EditPasswordConfirmation()->setText("  tls secret ");
    p->ButtonOk()->click();
  });
  panel.SetPassword();
  EXPECT_EQ(dialog.Settings.sFTlsLocalCertificatePassword, "tls secret");
  EXPECT_EQ(panel.EditPassword()->text(), "******");
  SetSecurityWindowPreferences({false, true});
  panel.UpdateTlsControls();
  EXPECT_EQ(panel.EditPassword()->text(), "tls secret");
  // The report of the loaded certificate.
  QString report;
  kxtest::WhenModalShown([&](QWidget *w) {
    EXPECT_EQ(w->windowTitle(), "Certificate Properties");
    if (auto *memo = w->findChild<QPlainTextEdit *>()) report = memo->toPlainText();
    w->close();
  });
  panel.Properties(kCert);
  EXPECT_TRUE(report.contains("Name:      manager.pem")) << report.toStdString();
  EXPECT_TRUE(report.contains("    Subject:   CN=manager"));
  EXPECT_TRUE(report.contains("Raw certificate:"));
  // Deleting the fingerprint removes it from the database as well.
  std::string question;
  Answer(&question, 100);
  panel.DeleteFingerprint();
  EXPECT_NE(question.find("Would you like to delete the fingerprint?"), std::string::npos);
  EXPECT_EQ(window_.database.FindAcceptedFingerprint("127.0.0.1", 10161), "");
  EXPECT_TRUE(dialog.Settings.sFTlsAgentFingerprint.empty());
  EXPECT_FALSE(panel.DeleteFingerprintButton()->isEnabled());
  Answer(nullptr, 100);
  panel.Delete(kCert);
  EXPECT_TRUE(panel.Display(kCert)->text().isEmpty());
  EXPECT_TRUE(dialog.Settings.Certificate.content.empty());
}

TEST_F(TlsWindowsTest, TlsPageTakesTheDatabaseFingerprintAndWritesBack) {
  // A fingerprint accepted for this run only is not shown for the profile,
  // whose OK would save it in the profile's file.
  window_.database.AddAcceptedFingerprint("127.0.0.1", 10162, "", "EE:FF", "SHA1", false, "");
  {
    TAgentProfile temporary;
    temporary.sFAgentAddress = "127.0.0.1";
    temporary.dwFAgentSnmpPort = 10162;
    TSessionTlsPage page;
    page.OnInitialize();
    page.OnEnter(temporary);
    EXPECT_TRUE(temporary.sFTlsAgentFingerprint.empty());
    EXPECT_TRUE(page.Panel()->EditFingerprint()->text().isEmpty());
  }
  window_.database.AddAcceptedFingerprint("127.0.0.1", 10161, "", "CC:DD", "SHA1", true, "");
  TAgentProfile ap;
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = 10161;
  ap.sFTlsLocalCertificateFileName = "/certs/agent.pem";
  ap.sFTlsLocalCertificate = "-----BEGIN CERTIFICATE-----\r\n";
  ap.dwFTlsLocalCertificateFormat = tcfPemBuffer;
  ap.sFTlsLocalCertificatePassword = "pw";
  TSessionTlsPage page;
  page.OnInitialize();
  page.OnEnter(ap);
  page.show();
  EXPECT_EQ(ap.sFTlsAgentFingerprint, "CC:DD");  // reaches the profile at once
  EXPECT_EQ(page.Panel()->EditFingerprint()->text(), "CC:DD");
  EXPECT_EQ(page.Panel()->EditFingerprintAlgorithm()->text(), "SHA1");
  EXPECT_EQ(page.Panel()->Display(TTlsCredentialKind::Certificate)->text(), "agent.pem (Embedded)");
  Answer(nullptr, 100);
  page.Panel()->Delete(TTlsCredentialKind::Certificate);
  EXPECT_TRUE(ap.sFTlsLocalCertificate.empty());  // deletions reach the profile at once
  Answer(nullptr, 100);
  page.Panel()->DeletePassword();
  EXPECT_EQ(ap.sFTlsLocalCertificatePassword, "pw");  // the password only when the page is left
  Answer(nullptr, 100);
  page.Panel()->DeleteFingerprint();
  EXPECT_TRUE(ap.sFTlsAgentFingerprint.empty());
  EXPECT_EQ(window_.database.FindAcceptedFingerprint("127.0.0.1", 10161), "");
  EXPECT_TRUE(page.OnLeave(ap));
  EXPECT_TRUE(ap.sFTlsLocalCertificatePassword.empty());
}

// ---- the SNMPv3 page ----

TEST_F(SecurityWindowsTest, SnmpV3PageLoadsAndNamesTheUserAfterTheProfile) {
  TAgentProfile ap;
  ap.sFAgentProfileName = "Core router";
  ap.FUsmUser->SetUserSecurityName("shauser");
  ap.FUsmUser->SetAuthProtocol(apHmacMd5);
  ap.FUsmUser->m_bytesUsmUserAuthKey = Bytes(16, 0x42);
  ap.FUsmUser->SetUserContextEngineId("#0x80 0x00 0x1F 0x88", true);
  TSessionSnmpV3Page page;
  page.OnInitialize();
  page.OnEnter(ap);
  page.show();
  EXPECT_EQ(page.EditSecurityUserName()->text(), "shauser");
  EXPECT_EQ(page.EditContextEngineId()->text(), "# 0x80 0x00 0x1F 0x88");
  EXPECT_TRUE(page.CheckBoxContextEngineId()->isChecked());
  EXPECT_EQ(page.ComboBoxAuthProtocol()->currentText(), "HMAC-MD5");
  // "HMAC-SHA" after "HMAC-MD5" asks for a new password.
  ap.FUsmUser->m_bAuthPasswordChanged = true;
  page.ComboBoxAuthProtocol()->setCurrentIndex(2);
  EXPECT_FALSE(ap.FUsmUser->m_bAuthPasswordChanged);
  page.ComboBoxAuthProtocol()->setCurrentIndex(0);
  EXPECT_FALSE(page.ButtonChangeAuthPassword()->isEnabled());
  page.ComboBoxAuthProtocol()->setCurrentIndex(2);
  // Diffie-Hellman: checks "Do not localize", unchecking restores the user's value.
  page.GroupDiffieHellman()->SetChecked(true);
  page.GroupDiffieHellman()->OnCheckBoxClick(page.GroupDiffieHellman());
  EXPECT_TRUE(page.CheckBoxNotLocalized()->isChecked());
  EXPECT_FALSE(page.ButtonChangeAuthPassword()->isEnabled());
  page.GroupDiffieHellman()->SetChecked(false);
  page.GroupDiffieHellman()->OnCheckBoxClick(page.GroupDiffieHellman());
  EXPECT_FALSE(page.CheckBoxNotLocalized()->isChecked());
  page.ComboBoxPrivProtocol()->setCurrentIndex(2);
  // The MD5 key does not fit HMAC-SHA: the page stays until both passwords
  // are given, and the user keeps its protocols meanwhile.
  std::string message;
  Answer(&message, kx::qt::IDOK);
  EXPECT_FALSE(page.OnLeave(ap));
  EXPECT_NE(message.find("The authentication protocol changed to HMAC-SHA."), std::string::npos) << message;
  EXPECT_EQ(ap.FUsmUser->m_nUsmUserAuthProtocol, kUsmProtocolMd5OrDes);
  for (QPushButton *button : {page.ButtonChangeAuthPassword(), page.ButtonChangePrivPassword()}) {
    kxtest::WhenModalShown([](QWidget *w) {
      auto *p = dynamic_cast<TFormPasswordDlg *>(w);
      ASSERT_NE(p, nullptr);
      p->EditPassword()->setText("shapassword1");
      p->EditPasswordConfirmation()->setText("shapassword1");
      p->ButtonOk()->click();
    });
    button->click();
  }
  ASSERT_TRUE(page.OnLeave(ap));
  EXPECT_EQ(ap.FUsmUser->m_bytesUsmUserAuthKey.size(), 20u);
  EXPECT_EQ(ap.FUsmUser->m_bytesUsmUserPrivKey.size(), 20u);
  EXPECT_EQ(ap.FUsmUser->GetUserName(), "KorinexVantageAgentProfile:Core router");
  EXPECT_EQ(ap.FUsmUser->m_nUsmUserAuthProtocol, kUsmProtocolShaOrAes);
  EXPECT_EQ(ap.dwFSecurityLevel, slAuthPriv);
  EXPECT_EQ(ap.FUsmUser->m_bytesUsmUserContextEngineId, (Bytes{0x80, 0x00, 0x1F, 0x88}));
  // The profile carries keys: its file is its owner's only.
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smUsm;
  const std::string file = (env_.Root() / "router.apfx").string();
  ASSERT_TRUE(ap.SaveAgentProfileXml3(file));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The pages fill the agent profile dialog's SNMPv3 and TLS/DTLS slots and
// edit the dialog's working copy; the user is named after the profile.
TEST_F(SecurityWindowsTest, InstalledPagesEditTheProfileDialogsProfile) {
  InstallSecurityWindows();
  TAgentProfile stored;
  stored.sFAgentProfileName = "edge";
  stored.dwFSnmpProtocolVersion = SPV_SNMPv3;
  stored.dwFSecurityModel = smUsm;
  stored.FUsmUser->SetUserSecurityName("shauser");
  stored.FUsmUser->SetAuthProtocol(apHmacSha);
  const std::string file = (env_.Root() / "edge.apfx").string();
  ASSERT_TRUE(stored.SaveAgentProfileXml3(file));
  {
    TFormSessionDlg dialog;
    dialog.SetsProfileName("edge");
    dialog.SetsFileName(file);
    dialog.show();
    QTest::qWait(10);
    auto *v3 = dynamic_cast<TSessionSnmpV3Page *>(dialog.Page(TFormSessionDlg::psSnmpV3).TabSheet);
    ASSERT_NE(v3, nullptr);
    EXPECT_NE(dynamic_cast<TSessionTlsPage *>(dialog.Page(TFormSessionDlg::psTls).TabSheet), nullptr);
    EXPECT_EQ(dialog.Page(TFormSessionDlg::psSnmpV3).TabSheetCaption, "SNMPv3 Properties");
    ASSERT_TRUE(dialog.SelectNode(dialog.NodeNamed("SNMPv3")));
    EXPECT_EQ(v3->EditSecurityUserName()->text(), "shauser");
    // The dialog makes room for the page: no label or check box is cut.
    QApplication::processEvents();
    for (QWidget *text : v3->findChildren<QWidget *>()) {
      if (!text->isVisible() || !(qobject_cast<QLabel *>(text) || qobject_cast<QCheckBox *>(text))) continue;
      EXPECT_GE(text->width(), text->sizeHint().width()) << text->property("text").toString().toStdString();
    }
    v3->EditSecurityUserName()->setText("other");
    ASSERT_TRUE(dialog.SelectNode(dialog.NodeNamed("General")));
    EXPECT_EQ(dialog.Profile().FUsmUser->GetUserSecurityName(), "other");
    EXPECT_EQ(dialog.Profile().FUsmUser->GetUserName(), "KorinexVantageAgentProfile:edge");
  }
  TFormSessionDlg::SetSecurityPagesInstaller({});
  TFormSnmpProtocolPreferencesDlg::SetSecurityDialogs({});
}

// From "SNMPv3  USM" to a working user through the dialogs as a new user
// meets them: the user boxes and "&Load user profile..." are live at once
// ("&Edit user..." waits for a user); Load -> New -> the two password
// dialogs -> OK -> Select; the user then shows, "&Edit user..." wakes, and
// OK hands the profile an SNMPv3 user with both keys.
TEST_F(SecurityWindowsTest, ProtocolPreferencesReachAWorkingSnmpV3User) {
  TFormSnmpProtocolPreferencesDlg::SetSecurityDialogs(ProtocolSecurityDialogs());
  TAgentProfile profile;
  profile.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  TFormSnmpProtocolPreferencesDlg dialog;
  ASSERT_TRUE(dialog.ReadFromAgentProfile(profile));
  dialog.show();
  EXPECT_FALSE(dialog.LoadUserButton()->isEnabled());  // not for SNMPv2c
  dialog.VersionButton(CB_PV_SNMPv3_USM)->click();
  EXPECT_TRUE(dialog.UserNameEdit()->isEnabled());
  EXPECT_TRUE(dialog.UserLevelEdit()->isEnabled());
  EXPECT_TRUE(dialog.UserNameEdit()->isReadOnly());
  EXPECT_TRUE(dialog.LoadUserButton()->isEnabled());
  EXPECT_FALSE(dialog.EditUserButton()->isEnabled());

  std::vector<std::string> passwordTitles;
  bool usersShown = false;
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *users = dynamic_cast<TFormUsmUsersDlg *>(w);
    ASSERT_NE(users, nullptr);
    usersShown = true;
    kxtest::WhenModalShown(
        [&, users](QWidget *s) {
          auto *settings = dynamic_cast<TFormSnmpSecurityPreferencesDlg *>(s);
          ASSERT_NE(settings, nullptr);
          settings->EditUserName()->setText("lab md5");
          settings->EditSecurityName()->setText("md5user");
          const int md5 = settings->ComboBoxAuthProtocol()->findText("HMAC-MD5");
          ASSERT_GE(md5, 0);
          settings->ComboBoxAuthProtocol()->setCurrentIndex(md5);
          settings->ComboBoxPrivProtocol()->setCurrentIndex(1);
          const auto typePassword = [&](const char *password) {
            kxtest::WhenModalShown(
                [&, password](QWidget *p) {
                  auto *dialogPassword = dynamic_cast<TFormPasswordDlg *>(p);
                  ASSERT_NE(dialogPassword, nullptr);
                  passwordTitles.push_back(dialogPassword->windowTitle().toStdString());
                  dialogPassword->EditPassword()->setText(password);
                  dialogPassword->EditPasswordConfirmation()->setText(password);
                  dialogPassword->ButtonOk()->click();
                },
                10000, settings);
          };
          typePassword(kxtest::kMd5AuthPassword);
          settings->ButtonChangeAuthPassword()->click();
          typePassword(kxtest::kDesPassword);
          settings->ButtonChangePrivPassword()->click();
          settings->OKBtn()->click();
        },
        10000, users);
    users->EditUser(true);
    ASSERT_EQ(users->Model().Rows().size(), 1u);
    EXPECT_EQ(users->SelectedRow(), 0);  // the new profile is the one selected
    users->ButtonSelect()->click();
  });
  dialog.LoadUserButton()->click();
  ASSERT_TRUE(usersShown);
  EXPECT_EQ(passwordTitles,
            (std::vector<std::string>{"Password For Authentication Protocol", "Password For Privacy Protocol"}));
  EXPECT_EQ(dialog.UserNameEdit()->text(), "md5user");
  EXPECT_EQ(dialog.UserLevelEdit()->text(), "Authentication and privacy");
  EXPECT_TRUE(dialog.EditUserButton()->isEnabled());
  dialog.OkButton()->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_TRUE(dialog.SaveToAgentProfile(profile));
  EXPECT_EQ(profile.dwFSnmpProtocolVersion, SPV_SNMPv3);
  EXPECT_EQ(profile.dwFSecurityModel, smUsm);
  EXPECT_EQ(profile.dwFSecurityLevel, slAuthPriv);
  EXPECT_EQ(profile.FUsmUser->GetUserSecurityName(), "md5user");
  EXPECT_EQ(profile.FUsmUser->m_bytesUsmUserAuthKey.size(), 16u);
  EXPECT_EQ(profile.FUsmUser->m_bytesUsmUserPrivKey.size(), 16u);
  TFormSnmpProtocolPreferencesDlg::SetSecurityDialogs({});
}

}  // namespace securitytest
