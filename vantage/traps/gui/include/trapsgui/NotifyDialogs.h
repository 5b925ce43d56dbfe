// The console's properties dialog (the details panel and the eleven list
// columns) and the port and transport picker that the preferences' port
// pages use.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

class TFormNotifyPropertiesDlg : public QDialog {
 public:
  explicit TFormNotifyPropertiesDlg(QWidget *owner = nullptr);
  // Each check box takes its flag.
  void ShowFlags();
  // "&Default": ticks the default boxes; the flags change only with "O&K".
  void DefaultClick();
  // "O&K": each flag takes its check box.
  void OkClick();

  bool bFDisplayDetailsPanel = true;
  // No, Date, Time, Notification, Version, Message Type, Source Address,
  // Source Port, Destination Address, Destination Port, Transport.
  std::array<bool, 11> shown{true, false, false, false, false, false, false, false, false, false, false};

  [[nodiscard]] QCheckBox *DetailsBox() const { return details_; }
  [[nodiscard]] QCheckBox *ColumnBox(int absoluteColumn) const {
    return boxes_[static_cast<size_t>(absoluteColumn)];
  }

 private:
  QCheckBox *details_ = nullptr;
  std::array<QCheckBox *, 11> boxes_{};
};

class TPickUpPortTransportDialog : public QDialog {
 public:
  // ipv6Available: whether a UDP socket over IPv6 can be opened.
  explicit TPickUpPortTransportDialog(QWidget *owner = nullptr, bool ipv6Available = true);
  // The edit and the list show nFPort and nFTransport.
  void ShowValues();
  // "OK": false (the dialog stays open) on a port text that is no number.
  bool OkClick();

  uint32_t nFPort = 0;
  int nFTransport = 1;
  // Shows "Invalid port value" (tests replace it).
  std::function<void(const QString &)> showError;

  [[nodiscard]] QLineEdit *EditPort() const { return edit_; }
  [[nodiscard]] QComboBox *ComboBoxTransport() const { return combo_; }

 private:
  QLineEdit *edit_ = nullptr;
  QComboBox *combo_ = nullptr;
  bool ipv6_ = true;
};
