// CMessageBoxEx: the four-way question of the main frame: Yes, No, Yes to
// all, No to all; Esc and the close box answer Cancel.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace loom {

class CMessageBoxEx : public QDialog {
 public:
  enum Result : int { kCancel = 2, kYes = 6, kNo = 7, kYesToAll = 1131, kNoToAll = 1132 };

  CMessageBoxEx(const QString &caption, const QString &text, QWidget *parent = nullptr);

  [[nodiscard]] QLabel *Question() const { return question_; }
  [[nodiscard]] QPushButton *Button(int result) const;

 protected:
  void reject() override { done(kCancel); }

 private:
  QLabel *question_;
  QPushButton *buttons_[4];
};

}  // namespace loom
