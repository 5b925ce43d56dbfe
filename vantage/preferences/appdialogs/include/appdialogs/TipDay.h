// The tip of the day: one tip at a time from "Vantage.tip", with steps both
// ways and the "&Show tips at startup" box.
#pragma once

#include <QDialog>

#include "appdialogs/TipOfTheDay.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TPreferencesDlg;

class TTipOfTheDay : public QDialog {
 public:
  // fileName: the tips file (the one beside the program by default).
  explicit TTipOfTheDay(QWidget *owner, const std::string &fileName = TTipOfTheDayModel::DefaultTipFile());

  [[nodiscard]] bool ShowOnStartup() const { return model_.bStartUp; }
  void SetStartUp(bool on) { model_.bStartUp = on; }
  [[nodiscard]] const TTipOfTheDayModel &Model() const { return model_; }

  QFrame *PanelBottom = nullptr;
  QFrame *PanelGraphics = nullptr;
  QLabel *ImageTip = nullptr;
  QFrame *PanelTip = nullptr;
  QLabel *LabelCaption = nullptr;
  QLabel *LabelTip = nullptr;
  QCheckBox *CheckBoxShowTips = nullptr;
  QPushButton *ButtonPreviousTip = nullptr;
  QPushButton *ButtonNextTip = nullptr;
  QPushButton *ButtonClose = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void done(int result) override;

 private:
  void Display(const TTipOfTheDayModel::TDisplay &display);
  void ApplyFonts();

  TTipOfTheDayModel model_;
};

// The main window's start-up showing and its "&Tip of the Day..." command:
// the dialog is shown when asked for (always from the command) and the
// start-up setting follows its box.
void ShowTipOfTheDay(QWidget *mainWindow, TPreferencesDlg &settings, bool atStartup,
                     const std::string &fileName = TTipOfTheDayModel::DefaultTipFile());
