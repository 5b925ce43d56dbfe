// The value pickers: the named numbers of an enumerated syntax in a
// drop-down list ("Select Value For"), and the named bits of a BITS
// syntax as a check list ("Select Bits Value For"). Each use makes a fresh
// dialog: SetCurrentValue, SetCaptionOid, SetNode, show modally, read
// sValue and nSyntax after OK.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "vault/vault.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

class TPickUpValueDlgBase : public QDialog {
 public:
  void SetNode(hVltNode hVltNode) { FHVltNode = hVltNode; }
  // The caption gets the name of the nearest node and the sub-identifiers
  // beyond it ("Select Value For ifAdminStatus.3").
  void SetCaptionOid(const std::string &sCaptionOid);

  // Results.
  uint32_t nSyntax = 5;
  bool bSigned = false;
  std::string sValue;

  [[nodiscard]] QLabel *Label() const { return LabelCaption; }
  [[nodiscard]] QPushButton *OkButton() const { return OKBtn; }
  [[nodiscard]] hVltNode InfoNode() const { return hFVltInfoNode; }
  void SpeedButtonMibNodeInfoClick();

 protected:
  TPickUpValueDlgBase(QWidget *owner, const char *caption, const char *formName);
  // Fills the entries (label and number) from the node; sets the label.
  void FillNamedNumbers(std::vector<std::pair<std::string, int>> *entries);
  void FinishLayout(QWidget *list, int clientHeight);

  hVltNode FHVltNode = nullptr;
  hVltNode hFVltInfoNode = nullptr;
  QToolButton *SpeedButtonMibNodeInfo = nullptr;
  QLabel *LabelCaption = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;
};

class TPickUpValueDlg : public TPickUpValueDlgBase {
 public:
  explicit TPickUpValueDlg(QWidget *owner = nullptr);
  // A number text preselects its entry; any other text changes nothing.
  void SetCurrentValue(const std::string &value);
  void FormShow();
  void OKBtnClick();

  uint32_t nValue = 0;
  [[nodiscard]] QComboBox *List() const { return ComboBoxPickUpValue; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  uint32_t nFCurrentValue = 0xFFFFFFFFu;
  // A number was given: without one nothing is preselected, not the entry
  // numbered -1.
  bool bFHasCurrentValue = false;
  QComboBox *ComboBoxPickUpValue = nullptr;
};

class TPickUpValueBitsDlg : public TPickUpValueDlgBase {
 public:
  explicit TPickUpValueBitsDlg(QWidget *owner = nullptr);
  // A text with "#" (octet numbers) checks its bits at the next show.
  void SetCurrentValue(const std::string &value);
  void FormShow();
  void OKBtnClick();

  [[nodiscard]] QListWidget *List() const { return CheckListBoxPickUpValue; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  std::vector<uint8_t> nFCurrentValue;
  QListWidget *CheckListBoxPickUpValue = nullptr;
};

// Picks a value for the OID text: the bits picker on bitsNode when there is
// one, else the named-number picker on node, each with the current value
// and shown modally over parent. On OK the picked value text and syntax;
// false when cancelled.
bool PickUpValue(QWidget *parent, const std::string &oidText, hVltNode node, hVltNode bitsNode,
                 const std::string &current, std::string *value, uint32_t *syntax);
