// TAgent: an agent profile tied to one window's agent controls: the
// editable box in which the user types or picks the agent address, the
// button that opens the protocol preferences for this agent and the button
// that opens the agent profiles window. It turns the box's events into four
// notifications for the window and keeps the box's address history in step
// with the main window's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "query/AgentProfile.h"

class QAbstractButton;
class QComboBox;
class QObject;
class QWidget;
class TQtComboBoxHistory;

class TAgent : public TAgentProfile {
 public:
  // The sender is the agent itself, or the sessions button after the agent
  // profiles window.
  using NotifyEvent = std::function<void(const void *sender)>;

  // Dialogs open over the main window.
  TAgent();
  // Dialogs open over ParentForm.
  explicit TAgent(QWidget *ParentForm);
  ~TAgent() override;
  TAgent(const TAgent &) = delete;
  TAgent &operator=(const TAgent &) = delete;

  void SetParentForm(QWidget *Form) { FParentForm = Form; }
  // The given form, else the main window.
  [[nodiscard]] QWidget *ParentForm() const;

  // Binds the box (null unbinds): completion off, its text changes, focus,
  // double clicks and Enter routed to the Combo* handlers below. The box
  // stays the window's.
  void SetAgentComboBox(QComboBox *AgentComboBox);
  [[nodiscard]] QComboBox *AgentComboBox() const { return FAgentComboBox; }
  // Bind the two buttons; a click runs PreferencesOnClick or SessionsOnClick.
  void SetPreferencesSpeedButton(QAbstractButton *button);
  [[nodiscard]] QAbstractButton *PreferencesSpeedButton() const {
    return FAgentProtocolPreferencesSpeedButton;
  }
  void SetSessionsSpeedButton(QAbstractButton *button);
  [[nodiscard]] QAbstractButton *SessionsSpeedButton() const { return FAgentSessionsSpeedButton; }

  // The address was confirmed: double click, Enter, or leaving the box with
  // a new text.
  NotifyEvent OnAddressChanged;
  // The box's text changed.
  NotifyEvent OnAddressChanging;
  // The box lost the focus.
  NotifyEvent OnAddressOnExit;
  // A dialog changed the profile.
  NotifyEvent OnAgentPropertiesChanged;

  // Whether the protocol preferences offer the Set community.
  bool bSetCommunityEnabled() const { return bFSetCommunityEnabled; }
  void SetbSetCommunityEnabled(bool on) { bFSetCommunityEnabled = on; }

  // Enables or disables the box and both buttons, each only when bound.
  void SetEnabled(bool bEnabled);
  // Shows the profile's address in the bound box.
  void Visualize();

  // The box's handlers; nothing happens without a bound box.
  void ComboOnChange();
  void ComboOnDblClick();
  void ComboOnEnter();
  void ComboOnExit();
  // Handles Enter (13), which it swallows by setting key to 0.
  void ComboOnKeyPress(char &key);

  // The buttons' handlers: the protocol preferences and the agent profiles
  // window, each shown modally over the parent form.
  void PreferencesOnClick();
  void SessionsOnClick();

  // The address text last taken over from the box.
  std::string sFPrevAgentAddress;

 private:
  void ClearKeyFlag();
  void Raise(const NotifyEvent &event, const void *sender);

  QWidget *FParentForm = nullptr;
  QComboBox *FAgentComboBox = nullptr;
  QAbstractButton *FAgentProtocolPreferencesSpeedButton = nullptr;
  QAbstractButton *FAgentSessionsSpeedButton = nullptr;
  bool bFSetCommunityEnabled = false;
  std::unique_ptr<TQtComboBoxHistory> history_;
  // Watches the box and keeps the connections to it and the buttons.
  std::unique_ptr<QObject> watcher_;
  std::unique_ptr<QObject> preferencesLink_, sessionsLink_;
};
