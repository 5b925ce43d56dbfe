// The agent selector: the address box's events turned into the window's
// notifications, the address history kept in step with the main window's,
// and the two buttons that open the protocol preferences and the agent
// profiles window for this agent.
#include "querygui/Agent.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include "common/QueryMainWindow.h"
#include "query/AgentXml.h"
#include "querygui/ComboHistory.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionsDialog.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Focus moving to the box's own drop-down list, or to another program,
// is no entering or leaving of the box.
bool CountsAsMove(const QEvent *event) {
  // The cast is unchecked, so callers must already have matched the event to FocusIn or FocusOut.
  const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool IsEnter(const QEvent *event) {
  const int key = static_cast<const QKeyEvent *>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Sits as a filter on both the box and its line edit, and is also the context of the
// editTextChanged connection, so destroying it ends the filtering and the change reports together.
class ComboWatcher : public QObject {
 public:
  ComboWatcher(TAgent &agent, QComboBox *box) : agent_(agent), box_(box) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
      case QEvent::FocusIn:
        // Focus counts for the box alone, so an event seen at its line edit is not taken for a
        // second move.
        if (watched == box_ && CountsAsMove(event)) agent_.ComboOnEnter();
        break;
      case QEvent::FocusOut:
        if (watched == box_ && CountsAsMove(event)) agent_.ComboOnExit();
        break;
      case QEvent::KeyPress:
        if (IsEnter(event)) {
          char key = 13;
          agent_.ComboOnKeyPress(key);
          // ComboOnKeyPress zeroes the key once it has dealt with Enter, and the event then stops
          // here; with no box set it would travel on.
          return key == 0;
        }
        break;
      case QEvent::MouseButtonDblClick:
        agent_.ComboOnDblClick();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TAgent &agent_;
  QComboBox *box_;
};

// Shows an address loaded from a file in the box of the agent it was loaded
// into; agents are told apart from plain profiles by their type.
void InstallVisualizeHook() {
  // A static initialiser runs once, so the hook is set a single time however many agents are
  // built.
  static const bool installed = [] {
    SetAgentXmlVisualizeHook([](TAgentProfile &profile) {
      if (auto *agent = dynamic_cast<TAgent *>(&profile)) agent->Visualize();
    });
    return true;
  }();
  (void)installed;
}

}  // namespace

TAgent::TAgent() : TAgent(nullptr) {}

TAgent::TAgent(QWidget *ParentForm) : FParentForm(ParentForm) {
  // Starting from the address already held keeps that address from being reported as a change.
  sFPrevAgentAddress = sFAgentAddress;
  InstallVisualizeHook();
}

TAgent::~TAgent() = default;

QWidget *TAgent::ParentForm() const {
  return FParentForm ? FParentForm : QueryMainWindow().MainForm();
}

void TAgent::SetAgentComboBox(QComboBox *AgentComboBox) {
  // The old watcher goes first, which cuts the former box off before its history is dropped.
  // Passing null therefore just detaches the agent.
  watcher_.reset();
  history_.reset();
  FAgentComboBox = AgentComboBox;
  if (!FAgentComboBox) return;
  // Making the box editable creates its line edit, which the completer setting and the second
  // event filter below depend on.
  FAgentComboBox->setEditable(true);
  FAgentComboBox->setCompleter(nullptr);
  FAgentComboBox->setInsertPolicy(QComboBox::NoInsert);
  history_ = std::make_unique<TQtComboBoxHistory>(FAgentComboBox);
  auto *watcher = new ComboWatcher(*this, FAgentComboBox);
  watcher_.reset(watcher);
  FAgentComboBox->installEventFilter(watcher);
  if (QLineEdit *edit = FAgentComboBox->lineEdit()) edit->installEventFilter(watcher);
  QObject::connect(FAgentComboBox, &QComboBox::editTextChanged, watcher, [this] { ComboOnChange(); });
}

void TAgent::SetPreferencesSpeedButton(QAbstractButton *button) {
  // The link object is the connection's context: dropping it disconnects the former button, so a
  // replaced button no longer opens the dialog and setting the same one twice does not open it
  // twice.
  preferencesLink_.reset();
  FAgentProtocolPreferencesSpeedButton = button;
  if (!button) return;
  preferencesLink_ = std::make_unique<QObject>();
  QObject::connect(button, &QAbstractButton::clicked, preferencesLink_.get(),
                   [this] { PreferencesOnClick(); });
}

void TAgent::SetSessionsSpeedButton(QAbstractButton *button) {
  sessionsLink_.reset();
  FAgentSessionsSpeedButton = button;
  if (!button) return;
  sessionsLink_ = std::make_unique<QObject>();
  QObject::connect(button, &QAbstractButton::clicked, sessionsLink_.get(), [this] { SessionsOnClick(); });
}

void TAgent::SetEnabled(bool bEnabled) {
  if (FAgentComboBox) FAgentComboBox->setEnabled(bEnabled);
  if (FAgentProtocolPreferencesSpeedButton) FAgentProtocolPreferencesSpeedButton->setEnabled(bEnabled);
  if (FAgentSessionsSpeedButton) FAgentSessionsSpeedButton->setEnabled(bEnabled);
}

void TAgent::Visualize() {
  if (!FAgentComboBox) return;
  // Shown, not typed: no change is reported and the previous address stays.
  const QSignalBlocker hold(FAgentComboBox);
  // With sFPrevAgentAddress at "a" and "b" loaded, the box shows "b" silently; the next
  // ComboOnExit sees the difference and raises OnAddressChanged.
  FAgentComboBox->setEditText(QString::fromStdString(sFAgentAddress));
}

void TAgent::ClearKeyFlag() {
  if (FUsmUser) FUsmUser->SetDiffieHellmanKeyIgnitionDone(false);
}

void TAgent::Raise(const NotifyEvent &event, const void *sender) {
  if (event) event(sender);
}

void TAgent::ComboOnChange() {
  if (!FAgentComboBox) return;
  const std::string text = FAgentComboBox->currentText().toStdString();
  // Each new text becomes the previous address at once, so typing "10" raises OnAddressChanging
  // for "1" and again for "10", and a later exit finds nothing changed.
  if (text == sFPrevAgentAddress) return;
  ClearKeyFlag();
  sFPrevAgentAddress = text;
  Raise(OnAddressChanging, this);
}

void TAgent::ComboOnDblClick() {
  if (!FAgentComboBox) return;
  const std::string text = FAgentComboBox->currentText().toStdString();
  // Only a text that ComboOnChange has not taken gets past here, such as one put in the box by
  // Visualize.
  if (text == sFPrevAgentAddress) return;
  ClearKeyFlag();
  sFPrevAgentAddress = text;
  Raise(OnAddressChanged, this);
}

void TAgent::ComboOnEnter() {
  if (!FAgentComboBox) return;
  if (IHistoryComboBox *main = QueryMainWindow().AgentAddressHistory()) RefreshComboHistory(*history_, *main);
}

void TAgent::ComboOnExit() {
  if (!FAgentComboBox) return;
  const std::string text = FAgentComboBox->currentText().toStdString();
  AddComboHistoryItem(*history_, text);
  if (IHistoryComboBox *main = QueryMainWindow().AgentAddressHistory())
    AddComboTextToHistory(*main, *history_);
  // Raised on each exit, changed or not, and before sFPrevAgentAddress moves, so this handler runs
  // ahead of any OnAddressChanged.
  Raise(OnAddressOnExit, this);
  ClearKeyFlag();
  if (text != sFPrevAgentAddress) {
    // Stored before the event is raised, so a handler that leads back into these methods finds the
    // address already reported.
    sFPrevAgentAddress = text;
    Raise(OnAddressChanged, this);
  }
}

// Handles Enter (13) alone and reports the address even if it is unchanged. The key is passed by
// reference so that zeroing it tells the watcher to swallow the event.
void TAgent::ComboOnKeyPress(char &key) {
  if (!FAgentComboBox || key != 13) return;
  key = 0;
  ClearKeyFlag();
  // Must precede ComboOnExit, which would otherwise see a difference and raise OnAddressChanged a
  // second time.
  sFPrevAgentAddress = FAgentComboBox->currentText().toStdString();
  Raise(OnAddressChanged, this);
  ComboOnExit();
}

void TAgent::PreferencesOnClick() {
  QWidget *parent = ParentForm();
  QPointer<TFormSnmpProtocolPreferencesDlg> dialog = new TFormSnmpProtocolPreferencesDlg(parent);
  dialog->ReadFromAgentProfile(*this);
  dialog->SetbSetCommunityEnabled(bFSetCommunityEnabled);
  const bool ok = ShowModalWithParent(dialog, parent, poOwnerFormCenter) == mrOk;
  if (ok) dialog->SaveToAgentProfile(*this);
  // Deletion waits for the event loop, so the dialog's destructor, which writes its histories,
  // runs after the handlers below.
  dialog->deleteLater();
  if (ok) Raise(OnAgentPropertiesChanged, this);
}

void TAgent::SessionsOnClick() {
  QWidget *parent = ParentForm();
  QPointer<TFormSessionsDlg> dialog = new TFormSessionsDlg(parent);
  dialog->ReadFromAgentProfile(*this);
  const bool ok = ShowModalWithParent(dialog, parent, poOwnerFormCenter) == mrOk;
  if (ok) dialog->SaveToAgentProfile(*this);
  dialog->deleteLater();
  // The sender is the button here but the agent in PreferencesOnClick, so a handler must not cast
  // it without telling the two apart.
  if (ok) Raise(OnAgentPropertiesChanged, FAgentSessionsSpeedButton);
}
