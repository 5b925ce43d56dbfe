// Task-dialog messages and the report window over another environment.
#include "prefdialog/WindowedPreferencesEnvironment.h"

#include <QPointer>
#include <QString>

#include "kxqt/Colors.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Puts windows in front of another preferences environment: most calls pass straight to the inner
// one, while messages can also open a task dialog and reports open in a form. It works either over
// a borrowed inner environment with an owner widget, or over an inner one it owns with a shared
// hooks object. The hooks are looked at on each call, so a runner filled in later takes effect
// from the next message or report.
class TReportWindowAdapter : public IReportWindow {
 public:
  TReportWindowAdapter(QWidget *owner, std::function<int(QDialog &)> run)
      : form_(owner), run_(std::move(run)) {}
  void SetCaption(const std::string &caption) override {
    form_.setWindowTitle(QString::fromStdString(caption));
  }
  void SetNewColumnNames(const std::string &name, const std::string &value,
                         const std::string &comment) override {
    form_.SetNewColumnNames(QString::fromStdString(name), QString::fromStdString(value),
                            QString::fromStdString(comment));
  }
  void AddItem(const std::string &name, const std::string &value, const std::string &comment, int) override {
    form_.AddItem(QString::fromStdString(name), QString::fromStdString(value),
                  QString::fromStdString(comment));
  }
  // With a runner the form is handed over and the result dropped; without one the form runs its
  // own modal loop and returns when it closes.
  void ShowModal() override {
    if (run_)
      (void)run_(form_);
    else
      form_.exec();
  }

 private:
  TFormGeneralReport form_;
  std::function<int(QDialog &)> run_;
};

class TWindowedEnvironment : public IPreferencesEnvironment {
 public:
  TWindowedEnvironment(IPreferencesEnvironment &inner, QWidget *owner) : inner_(inner), owner_(owner) {}
  // The argument must not be null, since inner_ is bound to what it points to. owner_ stays null
  // in this mode, and reports take their owner from the hooks.
  TWindowedEnvironment(std::unique_ptr<IPreferencesEnvironment> inner,
                       std::shared_ptr<TWindowedEnvironmentHooks> hooks)
      : owned_(std::move(inner)), inner_(*owned_), hooks_(std::move(hooks)) {}
  // Null for an environment built over a borrowed inner one.
  [[nodiscard]] TWindowedEnvironmentHooks *Hooks() const { return hooks_.get(); }

  bool SplashWindowExists() const override { return inner_.SplashWindowExists(); }
  bool UpgradeFromOlderVersion() const override { return inner_.UpgradeFromOlderVersion(); }
  std::string ProgramFolder() const override { return inner_.ProgramFolder(); }
  std::string DocumentationFolder() const override { return inner_.DocumentationFolder(); }
  std::string UserDataFolder() const override { return inner_.UserDataFolder(); }
  std::string MyDocumentsFolder() const override { return inner_.MyDocumentsFolder(); }
  void SetApplicationHelpFile(const std::string &path) override { inner_.SetApplicationHelpFile(path); }
  TPreferenceFont IconTitleFont() const override { return inner_.IconTitleFont(); }
  // The console font is of a family whose characters are all one width.
  TPreferenceFont ConsoleFont() const override {
    TPreferenceFont font = inner_.ConsoleFont();
    // Only the family name is replaced; the other attributes stay as the inner environment gave
    // them.
    font.Name = kx::qt::FixedPitchFamily().toStdString();
    return font;
  }
  TColor SystemColorRgb(int index) const override { return inner_.SystemColorRgb(index); }
  std::string LocaleDecimalSeparator() const override { return inner_.LocaleDecimalSeparator(); }
  TDateTimeFormats ProgramFormats() const override { return inner_.ProgramFormats(); }
  void SetProgramFormats(const TDateTimeFormats &formats) override { inner_.SetProgramFormats(formats); }
  bool IsTransportAvailable(int transport) const override { return inner_.IsTransportAvailable(transport); }
  std::vector<std::string> LocalAddresses(int transport) const override {
    return inner_.LocalAddresses(transport);
  }
  std::optional<uint16_t> ServicePort(const std::string &service,
                                      const std::string &protocol) const override {
    return inner_.ServicePort(service, protocol);
  }
  std::unique_ptr<INotificationUser> CreateNotificationUser() const override {
    // The hook wins when it is set; without hooks, or with that one empty, the inner environment
    // creates the user.
    if (hooks_ && hooks_->notificationUser) return hooks_->notificationUser();
    return inner_.CreateNotificationUser();
  }
  void ShowMessage(TMessageKind kind, const std::string &text) override {
    // The numeric value of the kind is the index, so it must lie between 0 and 3, and a new kind
    // needs its caption at the matching place.
    static const char *captions[] = {"Warning", "Error", "Information", "Confirm"};
    // The inner environment gets each message before a dialog opens, whether or not one follows.
    inner_.ShowMessage(kind, text);
    const QString caption = captions[static_cast<int>(kind)];
    if (!hooks_) {
      ShowTaskMessage(QString::fromStdString(text), static_cast<int>(kind), MsgButton(mbOK), 0, caption, "");
      return;
    }
    // Before the program's window gives its runner the message stays with the inner environment.
    if (hooks_->taskDialog)
      (void)hooks_->taskDialog(TaskMessageSpec(QString::fromStdString(text), static_cast<int>(kind),
                                               MsgButton(mbOK), caption, ""));
  }
  std::unique_ptr<IReportWindow> CreateReportWindow() override {
    // Owner and runner are taken when the report is created, so a later change of the hooks does
    // not reach a report that already exists.
    if (hooks_) return std::make_unique<TReportWindowAdapter>(hooks_->owner, hooks_->dialog);
    // The null runner makes ShowModal fall back to the form's own modal loop.
    return std::make_unique<TReportWindowAdapter>(owner_, nullptr);
  }
  void ProcessMessages() override { inner_.ProcessMessages(); }
  TUrlDownloadLimits DownloadLimits() const override { return inner_.DownloadLimits(); }

 private:
  // Must stay declared before inner_: members are initialised in declaration order, and inner_ may
  // refer to the object held here. Empty when the inner environment is borrowed.
  std::unique_ptr<IPreferencesEnvironment> owned_;
  IPreferencesEnvironment &inner_;
  // A QPointer turns null when the widget is destroyed, so a report created later simply has no
  // owner.
  QPointer<QWidget> owner_;
  std::shared_ptr<TWindowedEnvironmentHooks> hooks_;
};

}  // namespace

// The result keeps a reference to inner and does not own it, so inner must outlive it.
std::unique_ptr<IPreferencesEnvironment> CreateWindowedPreferencesEnvironment(IPreferencesEnvironment &inner,
                                                                              QWidget *owner) {
  return std::make_unique<TWindowedEnvironment>(inner, owner);
}

std::unique_ptr<IPreferencesEnvironment> CreateWindowedPreferencesEnvironment(
    std::unique_ptr<IPreferencesEnvironment> inner, std::shared_ptr<TWindowedEnvironmentHooks> hooks) {
  return std::make_unique<TWindowedEnvironment>(std::move(inner), std::move(hooks));
}

// Null has two causes: the environment is of another type, or it was built without hooks. The
// caller does not own the result.
TWindowedEnvironmentHooks *WindowedEnvironmentHooks(IPreferencesEnvironment &environment) {
  auto *windowed = dynamic_cast<TWindowedEnvironment *>(&environment);
  return windowed ? windowed->Hooks() : nullptr;
}
