// The command-line box of the query page and the script commands it runs:
// word splitting, the command table, object names to OIDs, the help text,
// the error lines and the one operation a Get/GetNext/GetBulk line sends.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "conduit/conduit.h"
#include "main/CommandLineBox.h"
#include "main/ResultsView.h"
#include "main/Vantage.h"
#include "preferences/PreferenceTypes.h"
#include "vantagecontrols/KxTreeView.h"
#include "vault/vault.h"

namespace {

struct TCommandEntry {
  const char *name;
  const char *shortName;
  const char *shortName2;
  TScriptCommand code;
};

constexpr TCommandEntry kCommands[] = {
    {"clear", "cl", nullptr, scClear}, {"help", "h", "?", scHelp},   {"contact", "c", nullptr, scContact},
    {"walk", "w", nullptr, scWalk},    {"get", "g", nullptr, scGet}, {"getnext", "gn", "n", scGetNext},
    {"getbulk", "gb", "b", scGetBulk},
};

// Dotted numbers only: the engine's parser would stop at a letter
// ("sysDescr.0x" asking sysDescr.0) and let a sign wrap.
bool ParsesAsOid(const std::string &text, std::vector<smiUINT32> *arcs) {
  smiOID oid{0, nullptr};
  if (!IsDottedNumbers(text) || SnmpStrToOid(text.c_str(), &oid) == SNMPAPI_FAILURE) return false;
  if (arcs) arcs->assign(oid.ptr, oid.ptr + oid.len);
  FreeOid(&oid);
  return true;
}

std::string NodeOidText(const std::string &name) {
  const hVltNode node = VltMapStrToNode(name.c_str());
  return node ? MibNodeOidText(node) : std::string();
}

// Colours of the command error line (0x00BBGGRR).
constexpr TColor kErrorRed = 255;
constexpr TColor kBlack = 0;
constexpr TColor kParameterBlue = 0xD00000;

// Enter in the command-line box or in the results pane runs a command.
class TCommandKeys : public QObject {
 public:
  TCommandKeys(QObject *parent, std::function<void()> box, std::function<void()> pane, QObject *boxWidget,
               QObject *paneWidget)
      : QObject(parent),
        box_(std::move(box)),
        pane_(std::move(pane)),
        boxWidget_(boxWidget),
        paneWidget_(paneWidget) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Up or Down in the box with no history entry chosen (after a line was
    // run) brings back the newest entry, the line just run.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && watched == boxWidget_) {
      auto *box = static_cast<QComboBox *>(boxWidget_);
      if (box->currentIndex() < 0 && box->count() > 0) {
        box->setCurrentIndex(0);
        return true;
      }
      return false;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (watched == boxWidget_) {
      box_();
      return true;
    }
    if (watched == paneWidget_) {
      pane_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> box_, pane_;
  QObject *boxWidget_;
  QObject *paneWidget_;
};

}  // namespace

bool SplitScriptWords(const std::string &line, std::vector<std::string> *words) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        words->clear();
        return false;
      }
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      const size_t end = line.find_first_of(" \t", i);
      word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? line.size() : end;
    }
    words->push_back(std::move(word));
  }
  return true;
}

TScriptCommand LookUpScriptCommand(const std::string &word) {
  for (const TCommandEntry &e : kCommands)
    if (word == e.name || word == e.shortName || (e.shortName2 && word == e.shortName2)) return e.code;
  return scUnknown;
}

std::string ScriptCommandErrorText(int code, int *shownCode) {
  switch (code) {
    case 1:
      *shownCode = 1;
      return "Unknown command";
    case 3:
      *shownCode = 3;
      return "Invalid parameter";
    default:
      *shownCode = 2;
      return "Internal error";
  }
}

bool ScriptObjectToOidText(const std::string &parameter, std::string *oidText) {
  oidText->clear();
  if (ParsesAsOid(parameter, nullptr)) {
    *oidText = parameter;
    return true;
  }
  const size_t dot = parameter.find('.');
  if (dot == std::string::npos) {
    *oidText = NodeOidText(parameter);
    return !oidText->empty();
  }
  const std::string base = NodeOidText(parameter.substr(0, dot));
  if (base.empty() || !ParsesAsOid(base + parameter.substr(dot), nullptr)) return false;
  *oidText = base + parameter.substr(dot);
  return true;
}

const std::vector<std::string> &ScriptHelpLines() {
  static const std::vector<std::string> lines = {
      "Long     Short  Parameters             Description ",
      "*******  *****  *********************  *************************** ",
      "contact  c                             Contact remote SNMP agent   ",
      "walk     w                             Walk    ",
      "get      g      [object1]...[objectN]  Get     ",
      "getnext  n, gn  [object1]...[objectN]  GetNext ",
      "getbulk  b, gb  [object1]...[objectN]  GetBulk ",
      "clear    cl                            Clear Query Results window  ",
      "help     h, ?                          Print this help             ",
  };
  return lines;
}

// ---- the window's side -------------------------------------------------------

void TZormVT32::InstallCommandLine() {
  ComboBoxCommandLine->setObjectName(QStringLiteral("ComboBoxCommandLine"));
  ComboBoxCommandLine->setEnabled(true);
  ComboBoxCommandLine->setInsertPolicy(QComboBox::NoInsert);
  // Enter runs the text as typed: no completion from the history.
  ComboBoxCommandLine->setCompleter(nullptr);
  ComboBoxCommandLine->setEditText(QStringLiteral("get 1.3.6.1.2.1.1.1.0"));
  // The box takes its keys itself and hands them to its line edit directly,
  // past any filter on the line edit.
  auto *keys = new TCommandKeys(
      this, [this] { ComboBoxCommandLineKeyPress(); }, [this] { RichEdit1KeyPress(); }, ComboBoxCommandLine,
      RichEdit1);
  ComboBoxCommandLine->installEventFilter(keys);
  RichEdit1->installEventFilter(keys);
}

QComboBox *TZormVT32::CommandLineBox() const {
  return ComboBoxCommandLine;
}

void TZormVT32::ComboBoxCommandLineKeyPress() {
  const std::string line = ComboBoxCommandLine->currentText().trimmed().toStdString();
  ProcessScriptCommand(line);
  if (!line.empty()) {
    const QString text = QString::fromStdString(line);
    for (int i = ComboBoxCommandLine->count() - 1; i >= 0; --i)
      if (ComboBoxCommandLine->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
        ComboBoxCommandLine->removeItem(i);
    ComboBoxCommandLine->insertItem(0, text);
  }
  // No entry stays chosen: the keys start again from the newest.
  ComboBoxCommandLine->setCurrentIndex(-1);
  ComboBoxCommandLine->setEditText(QString());
}

void TZormVT32::RichEdit1KeyPress() {
  // The pane's last line is the command.
  const TResultsLines &lines = RichEdit1->Lines();
  ProcessScriptCommand(lines.At(lines.Count() - 1).text.toStdString());
}

void TZormVT32::WriteCommandError(int code, const std::string &parameter) {
  int shown = 0;
  const std::string text = ScriptCommandErrorText(code, &shown);
  auto write = [this](const std::string &t, TColor color, bool fixed, bool newLine) {
    TRichFont font = fixed ? RichEditFixedFont_ : RichEditFont_;
    font.color = color;
    font.style = 0;
    MyColorWriteLn(t, font, newLine);
  };
  write("Command error", kErrorRed, false, false);
  write(" " + std::to_string(shown) + ": " + text, kBlack, false, false);
  if (!parameter.empty()) {
    write(" [", kBlack, false, false);
    write(parameter, kParameterBlue, true, false);
    write("]", kBlack, false, false);
  }
  write(".", kBlack, false, true);
}

void TZormVT32::WriteScriptHelp() {
  TRichFont font = RichEditFont_;
  font.color = kParameterBlue;
  MyColorWriteLn("", font, true);
  font.color = kBlack;
  font.style = fsBold;
  MyColorWriteLn("Command line commands and parameters: ", font, true);
  font.style = 0;
  MyColorWriteLn("", font, true);
  TRichFont fixed = RichEditFixedFont_;
  fixed.color = kBlack;
  fixed.style = 0;
  for (const std::string &line : ScriptHelpLines()) MyColorWriteLn(line, fixed, true);
  MyColorWriteLn("", fixed, true);
}

void TZormVT32::ProcessScriptCommand(const std::string &sCommandLine) {
  std::vector<std::string> words;
  if (!SplitScriptWords(sCommandLine, &words) || words.empty()) return;
  const TScriptCommand code = LookUpScriptCommand(words[0]);
  const std::vector<std::string> parameters(words.begin() + 1, words.end());
  // While a contact, a walk or an operation is in flight its buttons and
  // menu commands are off; the line starts none either. (A line can be
  // entered while a walk writes an answer: the search through unloaded
  // modules lets events through, and an operation started there split the
  // walk's output and left it looking finished.)
  const bool busy = VantageState_ == VTS_CONTACTING || VantageState_ == VTS_BROWSING ||
                    VantageState_ == VTS_SINGLE_QUERY || VantageState_ == VTS_LOADING_FILE;
  if (busy &&
      (code == scContact || code == scWalk || code == scGet || code == scGetNext || code == scGetBulk))
    return;
  switch (code) {
    case scUnknown:
      WriteCommandError(1, words[0]);
      return;
    case scClear:
      ClearQueryResults();
      return;
    case scHelp:
      WriteScriptHelp();
      return;
    case scContact:
      SpeedButtonContactClick();
      return;
    case scWalk:
      // The walk starts at the node chosen in the MIB tree and takes no
      // object: one typed after it is refused aloud, not dropped unseen.
      if (parameters.empty())
        SpeedButtonQueryClick();
      else
        WriteCommandError(3, parameters[0]);
      return;
    case scGet:
    case scGetNext:
    case scGetBulk:
      break;
  }
  const uint32_t operation = code == scGet       ? SNMP_PDU_GET
                             : code == scGetNext ? SNMP_PDU_GETNEXT
                                                 : SNMP_PDU_GETBULK;
  if (parameters.empty()) {
    CommonQueryGet1(operation, false, false);
    return;
  }
  std::vector<std::string> objects;
  for (const std::string &p : parameters) {
    std::string oid;
    if (!ScriptObjectToOidText(p, &oid)) {
      WriteCommandError(3, p);
      return;
    }
    objects.push_back(oid);
  }
  CommonQueryCommandLine(operation, objects);
}

void TZormVT32::CommonQueryCommandLine(uint32_t nOperation, const std::vector<std::string> &sObjects) {
  std::vector<std::vector<smiUINT32>> oids;
  for (const std::string &text : sObjects) {
    std::vector<smiUINT32> arcs;
    if (ParsesAsOid(text, &arcs)) oids.push_back(std::move(arcs));
  }
  SendSingleOperation(nOperation, oids);
}
