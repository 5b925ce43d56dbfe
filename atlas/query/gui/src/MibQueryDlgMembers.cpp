// The MIB query dialog's small members.
#include "atlasqueryui/MibQueryDlgMembers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "kxqt/MessageBox.h"
#include "kxui/Dpi.h"
#include "kxui/ProgressDlg.h"

namespace atlas {

namespace {

// QLineEdit, QPlainTextEdit and QTextEdit share no text getter, so each type is tried in turn.
// Another kind of control gives an empty string, which ConfirmFilterRemoval treats as an
// expression that uses no filter.
QString TextOf(const QWidget *control) {
  if (auto *line = qobject_cast<const QLineEdit *>(control)) return line->text();
  if (auto *plain = qobject_cast<const QPlainTextEdit *>(control)) return plain->toPlainText();
  if (auto *rich = qobject_cast<const QTextEdit *>(control)) return rich->toPlainText();
  return {};
}

}  // namespace

QString FilterInUseQuestion(const QString &name) {
  return QStringLiteral(
             "Filter \"%1\" exists in the current Expression. If you remove this filter from the "
             "Filters list, you must also adjust the current Expression.\nDo you really want to "
             "remove the selected filter from the Filters list?")
      .arg(name);
}

CMibQueryDlgBase::CMibQueryDlgBase(QWidget *parent)
    : kx::docview::CDialogBase(parent), progress_(std::make_unique<kx::ui::CProgressDlg>()) {}

CMibQueryDlgBase::~CMibQueryDlgBase() = default;

void CMibQueryDlgBase::SetControl(int id, QWidget *control) {
  controls_[id] = control;
}

QWidget *CMibQueryDlgBase::Control(int id) const {
  auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// The DPI class indexes kImageBitmapIds, so anything outside 0 to 2 is refused before the lookup.
// False also comes back when the bitmap can't be loaded or the list rejects the strip.
bool CMibQueryDlgBase::LoadImageList() {
  const int dpiClass = kx::ui::GetDpiClass();
  if (dpiClass < 0 || dpiClass > 2) return false;
  const QImage strip = kx::qt::LoadBitmapResource(QString::number(kImageBitmapIds[dpiClass]));
  if (strip.isNull()) return false;
  return imageList_.LoadStrip(strip, kx::ui::FirstStoredPixel(strip));
}

// Returns 1 when the filter may go and 0 when it must stay. An empty name or an unregistered
// expression control gives 0 without a question; the user is asked only when the expression
// contains the name.
int CMibQueryDlgBase::ConfirmFilterRemoval(const QString &name) {
  const QWidget *expression = Control(kExpressionId);
  if (name.isEmpty() || !expression) return 0;
  const QString text = TextOf(expression);
  // The match is a case-sensitive substring search, not a parse: the name "if" is also found in
  // "ifIndex", and the question is then shown.
  if (text.isEmpty() || !text.contains(name)) return 1;
  const int answer = kx::qt::MessageBox(this, FilterInUseQuestion(name), windowTitle(),
                                        kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION);
  return answer == kx::qt::IDYES ? 1 : 0;
}

// An id that was never registered through SetControl is skipped, so callers need not check which
// controls a dialog has.
void CMibQueryDlgBase::EnableControl(int id, bool enable) const {
  if (QWidget *control = Control(id)) control->setEnabled(enable);
}

void CMibQueryDlgBase::EnableFilterButtons(bool first, bool second, bool remove) {
  // The remove button stands for the whole filter group: without it, the other three buttons are
  // left as they are.
  if (!Control(kRemoveFilterId)) return;
  EnableControl(kRemoveFilterId, remove);
  // Renaming, like removing, needs a selected filter.
  EnableControl(kRenameFilterId, remove);
  EnableControl(kFilterFirstId, first);
  EnableControl(kFilterSecondId, second);
}

void CMibQueryDlgBase::EnableQueryControls(bool first, bool second, bool third) {
  EnableControl(kQueryFirstId, first);
  EnableControl(kQuerySecondId, second);
  EnableControl(kQueryThirdId, third);
}

}  // namespace atlas
