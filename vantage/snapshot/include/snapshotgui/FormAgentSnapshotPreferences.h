// TFormAgentSnapshotPreferencesDlg: the modal dialog of a snapshot walk's
// range: the start OID and what ends the walk. The window hands its five
// range fields in and takes them back on OK; the dialog stores nothing.
#pragma once

#include <QDialog>

#include "query/AgentProfile.h"
#include "snapshotgui/SnapshotServices.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFormAgentSnapshotPreferencesDlg : public QDialog {
 public:
  explicit TFormAgentSnapshotPreferencesDlg(QWidget *owner = nullptr);

  // The range fields; FormShow fills the controls from them, OK reads them back.
  TWalkRange range;
  // The agent the OID picker may ask for table indexes.
  TAgentProfile ap;

  void FormShow();
  void OKBtnClick();
  // " Start OID " / " Stop OID " with "- " + name + " " when the text names an OID.
  static QString GroupCaption(const QString &base, const QString &oidText);

  [[nodiscard]] QGroupBox *StartGroup() const { return start_; }
  [[nodiscard]] QGroupBox *StopGroup() const { return stop_; }
  [[nodiscard]] QLineEdit *EditStartOid() const { return startEdit_; }
  [[nodiscard]] QLineEdit *EditStopOid() const { return stopEdit_; }
  [[nodiscard]] QRadioButton *RadioButton(TStopOidType type) const { return radios_[type]; }
  [[nodiscard]] QToolButton *SpeedButtonLocateStopOid() const { return stopPick_; }
  [[nodiscard]] QPushButton *OKBtn() const { return ok_; }
  [[nodiscard]] TStopOidType LocalStopType() const { return localType_; }

 private:
  void StopKind(TStopOidType type);
  void RefreshCaptions();
  void PickOid(QLineEdit *edit);

  QGroupBox *start_ = nullptr, *stop_ = nullptr;
  QLineEdit *startEdit_ = nullptr, *stopEdit_ = nullptr;
  QRadioButton *radios_[3] = {};
  QToolButton *startPick_ = nullptr, *stopPick_ = nullptr;
  QPushButton *ok_ = nullptr, *cancel_ = nullptr;
  TStopOidType localType_ = sotEndOfMibView;
};

// Opens the dialog over parent with the window's profile and range; on OK
// the range takes the dialog's values and the result is true.
bool RunSnapshotPreferences(QWidget *parent, const TAgentProfile &ap, TWalkRange &range);
