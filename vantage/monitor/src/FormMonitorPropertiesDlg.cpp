// The monitor window's options dialog.
#include "monitor/FormMonitorPropertiesDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "vantagegui/DpiScaling.h"

// Lets the user choose which panels, decoder details and columns the monitor shows. Options is the
// exchange point: the caller fills it before showing the dialog, showEvent copies it to the check
// boxes, and ButtonOkClick copies the boxes back. Cancel leaves it unchanged, and Default alters
// the boxes alone until OK is pressed. The "No" column is kept on throughout by a disabled box
// that showEvent checks whatever Options says. Column boxes, Options.bFShow and MonitorColumnInfo
// share one column index.
TFormMonitorPropertiesDlg::TFormMonitorPropertiesDlg(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("TFormMonitorPropertiesDlg");
  setWindowTitle("Generic SNMP Trace Preferences");
  auto *layout = new QVBoxLayout(this);
  auto *options = new QGroupBox(" Options ", this);
  options->setObjectName("GroupBoxOptions");
  auto *optionsLayout = new QVBoxLayout(options);
  auto check = [](QWidget *parent, QLayout *into, const char *name, const char *caption) {
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    into->addWidget(box);
    return box;
  };
  CheckBoxDisplayHexDumpWindow =
      check(options, optionsLayout, "CheckBoxDisplayHexDumpWindow", "Show hex dump panel");
  CheckBoxDisplayDecoderWindow =
      check(options, optionsLayout, "CheckBoxDisplayDecoderWindow", "Show decoder panel");
  CheckBoxDisplaySnmpv3Parameters = check(options, optionsLayout, "CheckBoxDisplaySnmpv3Parameters",
                                          "Display SNMPv3 parameters in decoder panel");
  CheckBoxDisplayResolveOids =
      check(options, optionsLayout, "CheckBoxDisplayResolveOids", "Resolve OIDs in decoder panel");
  layout->addWidget(options);

  auto *columns = new QGroupBox(" Columns that will appear on the Generic SNMP Trace ", this);
  columns->setObjectName("GroupBoxShow");
  auto *grid = new QGridLayout(columns);
  // Rounds up so that an odd count puts the extra box in the first column. With 22 columns this
  // gives 11 rows, and c = 13 lands in row 2 of the second column.
  const int perColumn = (kMonitorColumnCount + 1) / 2;
  for (int c = 0; c < kMonitorColumnCount; ++c) {
    auto *box = new QCheckBox(MonitorColumnInfo(c).optionCaption, columns);
    box->setObjectName(QString("CheckBox") + MonitorColumnInfo(c).settingName);
    grid->addWidget(box, c % perColumn, c / perColumn);
    CheckBoxShow[static_cast<size_t>(c)] = box;
  }
  // The user cannot switch this column off; code can still set the box, as showEvent does.
  CheckBoxShow[mcNo]->setEnabled(false);
  layout->addWidget(columns);

  const TDialogButtons buttons = AddDialogButtons(this, layout, "ButtonDefault", "&Default", "O&K", "&Cancel",
                                                  [this] { ButtonOkClick(); });
  ButtonDefault = buttons.left;
  ButtonOk = buttons.ok;
  ButtonCancel = buttons.cancel;
  connect(ButtonDefault, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });
  ScaleFormToScreenDpi(this, false);
  // FormCreate: the display options and "No" on, the other columns off.
  Options = TMonitorViewOptions{};
  Options.bFShow.fill(false);
  Options.bFShow[mcNo] = true;
  // Ties the window to its layout's size hint, so it cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Fills the boxes at show time, since the caller assigns Options after construction.
void TFormMonitorPropertiesDlg::showEvent(QShowEvent *event) {
  CheckBoxDisplayHexDumpWindow->setChecked(Options.bFDisplayHexDumpWindow);
  CheckBoxDisplayDecoderWindow->setChecked(Options.bFDisplayDecoderWindow);
  CheckBoxDisplaySnmpv3Parameters->setChecked(Options.bFDisplaySnmpV3Parameters);
  CheckBoxDisplayResolveOids->setChecked(Options.bFResolveOidsInDecoderWindow);
  for (int c = 0; c < kMonitorColumnCount; ++c)
    CheckBoxShow[static_cast<size_t>(c)]->setChecked(Options.bFShow[static_cast<size_t>(c)]);
  // Overrides a false in Options.bFShow[mcNo]; the next OK then reads true back into it.
  CheckBoxShow[mcNo]->setChecked(true);
  QDialog::showEvent(event);
}

// Copies the boxes to Options and does nothing else; applying the new view is left to whoever
// opened the dialog.
void TFormMonitorPropertiesDlg::ButtonOkClick() {
  Options.bFDisplayHexDumpWindow = CheckBoxDisplayHexDumpWindow->isChecked();
  Options.bFDisplayDecoderWindow = CheckBoxDisplayDecoderWindow->isChecked();
  Options.bFDisplaySnmpV3Parameters = CheckBoxDisplaySnmpv3Parameters->isChecked();
  Options.bFResolveOidsInDecoderWindow = CheckBoxDisplayResolveOids->isChecked();
  for (int c = 0; c < kMonitorColumnCount; ++c)
    Options.bFShow[static_cast<size_t>(c)] = CheckBoxShow[static_cast<size_t>(c)]->isChecked();
}

// Switches on the four display options and sets each column as MonitorColumnInfo describes it,
// which differs from the constructor's start state of "No" alone.
void TFormMonitorPropertiesDlg::ButtonDefaultClick() {
  for (QCheckBox *box : {CheckBoxDisplayHexDumpWindow, CheckBoxDisplayDecoderWindow,
                         CheckBoxDisplaySnmpv3Parameters, CheckBoxDisplayResolveOids})
    box->setChecked(true);
  for (int c = 0; c < kMonitorColumnCount; ++c)
    CheckBoxShow[static_cast<size_t>(c)]->setChecked(MonitorColumnInfo(c).shownByDefault);
}

// Without an owner the dialog stays where it is. The size is settled first, because centring
// depends on it: an owner frame of 1000 by 800 at (100, 100) and a dialog frame of 400 by 300 give
// a top left of (400, 350).
void TFormMonitorPropertiesDlg::CenterOn(QWidget *owner) {
  if (!owner) return;
  adjustSize();
  QRect frame = frameGeometry();
  frame.moveCenter(owner->frameGeometry().center());
  move(frame.topLeft());
}
