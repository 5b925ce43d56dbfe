// The tip of the day's window.
#include "appdialogs/TipDay.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include "appdialogs/AppDialogImages.h"
#include "preferences/PreferencesDlg.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/TaskMessages.h"

// Builds a fixed-size dialog around a tip model and passes what the model returns to its labels,
// buttons and title. Each showing has the model load its file and step to the next tip, and the
// two step buttons ask it for a neighbouring one; both paths end in Display. The check box is
// filled from the model on show and copied back on hide, while the window position is stored only
// when the dialog finishes. ShowTipOfTheDay wraps this in a modal run and carries the startup
// preference in and out.
TTipOfTheDay::TTipOfTheDay(QWidget *owner, const std::string &fileName) : QDialog(owner), model_(fileName) {
  setObjectName("TTipOfTheDay");
  setWindowTitle("Tip of the Day");
  setFixedSize(466, 273);
  PanelBottom = new QFrame(this);
  PanelBottom->setGeometry(7, 7, 451, 225);
  PanelBottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelGraphics = new QFrame(PanelBottom);
  PanelGraphics->setGeometry(2, 2, 71, 221);
  PanelGraphics->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelGraphics->setAutoFillBackground(true);
  PanelGraphics->setStyleSheet("background-color: #808080;");
  ImageTip = new QLabel(PanelGraphics);
  ImageTip->setGeometry(-2, 0, 74, 95);
  ImageTip->setPixmap(QPixmap::fromImage(TipBulbImage(DpiClass))
                          .scaled(74, 95, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  PanelTip = new QFrame(PanelBottom);
  PanelTip->setGeometry(73, 2, 376, 221);
  PanelTip->setAutoFillBackground(true);
  PanelTip->setStyleSheet("background-color: palette(base);");
  auto *bevel = new QFrame(PanelTip);
  bevel->setGeometry(0, 45, 376, 1);
  bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  LabelCaption = new QLabel(PanelTip);
  LabelCaption->setGeometry(7, 7, 354, 34);
  LabelCaption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  LabelTip = new QLabel(PanelTip);
  LabelTip->setGeometry(7, 52, 365, 165);
  LabelTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelTip->setWordWrap(true);
  CheckBoxShowTips = new QCheckBox("&Show tips at startup", this);
  CheckBoxShowTips->setGeometry(15, 240, 146, 20);
  ButtonPreviousTip = new QPushButton("&Previous Tip", this);
  ButtonPreviousTip->setGeometry(187, 238, 81, 24);
  ButtonPreviousTip->setToolTip("Show previous tip");
  ButtonNextTip = new QPushButton("&Next Tip", this);
  ButtonNextTip->setGeometry(282, 238, 81, 24);
  ButtonNextTip->setToolTip("Show next tip");
  ButtonClose = new QPushButton("&Close", this);
  ButtonClose->setGeometry(375, 238, 81, 24);
  ButtonClose->setToolTip("Close dialog");
  ButtonClose->setDefault(true);
  setTabOrder(ButtonClose, CheckBoxShowTips);
  setTabOrder(CheckBoxShowTips, ButtonNextTip);
  setTabOrder(ButtonNextTip, ButtonPreviousTip);
  connect(ButtonNextTip, &QPushButton::clicked, this, [this] { Display(model_.DisplayTip(true)); });
  connect(ButtonPreviousTip, &QPushButton::clicked, this, [this] { Display(model_.DisplayTip(false)); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  // Each axis is restored on its own, and a stored value of zero or less leaves that axis alone:
  // Top 40 with Left -44 moves the window to y 40 and keeps its current x.
  if (model_.StoredTop() > 0 || model_.StoredLeft() > 0)
    move(model_.StoredLeft() > 0 ? model_.StoredLeft() : x(),
         model_.StoredTop() > 0 ? model_.StoredTop() : y());
}

void TTipOfTheDay::ApplyFonts() {
  const QStringList families = QFontDatabase::families();
  QFont caption = LabelCaption->font();
  // Without Times New Roman the caption takes the family of the general system font, whereas a
  // missing Arial leaves the tip label's own family in place.
  caption.setFamily(families.contains("Times New Roman")
                        ? "Times New Roman"
                        : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  caption.setPointSize(caption.pointSize() + ScaleForDpi(6));
  caption.setBold(true);
  LabelCaption->setFont(caption);
  QFont tip = LabelTip->font();
  if (families.contains("Arial")) tip.setFamily("Arial");
  tip.setPointSize(tip.pointSize() + ScaleForDpi(1));
  tip.setBold(false);
  tip.setItalic(false);
  LabelTip->setFont(tip);
}

void TTipOfTheDay::showEvent(QShowEvent *event) {
  LabelCaption->setText("Did you know...");
  ApplyFonts();
  // Set on every show because hideEvent and done copy the box back into the model; a stale box
  // would overwrite the model's setting.
  CheckBoxShowTips->setChecked(model_.bStartUp);
  Display(model_.Show());
  QDialog::showEvent(event);
}

void TTipOfTheDay::Display(const TTipOfTheDayModel::TDisplay &display) {
  QString text = QString::fromStdString(display.text);
  // The model marks line breaks inside a tip as "\r\n"; the label gets plain "\n" instead.
  text.replace("\r\n", "\n");
  LabelTip->setText(text);
  LabelTip->setStyleSheet(display.found ? "color: palette(window-text);" : "color: blue;");
  // With no tips there is nothing to step through, so both buttons are disabled and the message
  // appears in blue.
  ButtonNextTip->setEnabled(display.found);
  ButtonPreviousTip->setEnabled(display.found);
  setWindowTitle(QString::fromStdString(display.caption));
}

void TTipOfTheDay::hideEvent(QHideEvent *event) {
  model_.Hide(CheckBoxShowTips->isChecked());
  QDialog::hideEvent(event);
}

// Close, Escape and the title bar all end here, the last two through QDialog's reject. The
// position is read before QDialog::done hides the window, and that hiding triggers hideEvent,
// which stores the check box state once more.
void TTipOfTheDay::done(int result) {
  model_.Hide(CheckBoxShowTips->isChecked());
  model_.WriteTipPosition(y(), x());
  QDialog::done(result);
}

void ShowTipOfTheDay(QWidget *mainWindow, TPreferencesDlg &settings, bool atStartup,
                     const std::string &fileName) {
  TTipOfTheDay dialog(mainWindow, fileName);
  dialog.SetStartUp(settings.bShowTipsOnStartup());
  // Leaves before anything is shown or written back to the settings; a call with atStartup false
  // opens the dialog whatever the preference says.
  if (atStartup && !dialog.ShowOnStartup()) return;
  (void)ShowModalWithParent(&dialog, mainWindow, poMainFormCenter);
  settings.SetbShowTipsOnStartup(dialog.ShowOnStartup());
}
