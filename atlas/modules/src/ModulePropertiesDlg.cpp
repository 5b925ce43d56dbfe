// The module properties dialog of the registered-module list.
#include "atlasmodules/ModulePropertiesDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace atlas {

// Lays out four labelled text boxes above a Close button and fills them with a module's values.
// The two flags set which boxes accept typing: one governs the identity, the other both paths,
// while the root OID stays read-only. The constructor must run before SetValues, which writes into
// the boxes made here.
CModulePropertiesDlg::CModulePropertiesDlg(QWidget *parent, bool pathsEditable, bool identityEditable)
    : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CModulePropertiesDlg"));
  setWindowTitle(QStringLiteral("Properties"));
  auto *form = new QFormLayout;
  auto edit = [&](const char *label, const char *name, bool editable) {
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(!editable);
    box->setMinimumWidth(360);
    auto *caption = new QLabel(QString::fromLatin1(label), this);
    // The buddy link lets the label's & shortcut move the focus to its box.
    caption->setBuddy(box);
    form->addRow(caption, box);
    return box;
  };
  identity_ = edit("&Module identity:", "Identity", identityEditable);
  rootOid_ = edit("Root &OID:", "RootOid", false);
  sourcePath_ = edit("&Source path:", "SourcePath", pathsEditable);
  databasePath_ = edit("&Database path:", "DatabasePath", pathsEditable);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  // Close carries the accept role, so pressing it raises accepted and ends the dialog through
  // accept().
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void CModulePropertiesDlg::SetValues(const std::string &identity, const std::string &rootOid,
                                     const std::string &sourcePath, const std::string &databasePath) {
  identity_->setText(QString::fromStdString(identity));
  rootOid_->setText(QString::fromStdString(rootOid));
  sourcePath_->setText(QString::fromStdString(sourcePath));
  databasePath_->setText(QString::fromStdString(databasePath));
  // setText leaves the cursor at the end, which would show the tail of a long path. Moving it to 0
  // brings the beginning into view.
  for (QLineEdit *box : {identity_, rootOid_, sourcePath_, databasePath_}) box->setCursorPosition(0);
}

}  // namespace atlas
