/*
 * Shows the properties of one MIB node, or of a whole module, as formatted text in a window of its
 * own, with a combo box to switch between the modules that define the node. A look-up fills a
 * TNodeInfoText with runs, Render appends them to the document, and FillModules sets the combo box
 * and the shown module. The node is remembered as a handle together with a text name and the
 * unload count, so that CurrentNode can look it up again once that count has changed. The window
 * itself sits in a function static and is built on the first FormNodeInfo call after
 * CreateFormNodeInfo.
 */
#include "mibnodegui/NodeInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdint>

#include "MibNodeGlyphs.h"
#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "kxqt/Colors.h"
#include "kxqt/QtText.h"
#include "mibnode/NodeInfoText.h"
#include "mibnodegui/MibNodeWindows.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/VantageImages.h"

namespace {

// The part between the module and the name in the text that finds a
// definition of this kind; none for the nodes of the OID tree.
const char *KindMarker(int kind) {
  // Callers must test for null: PrintMibNodeInfo then joins module and name with a plain dot, and
  // ComboBoxModulesChange asks the engine for the module's node instead of looking up a text.
  return kind == VLT_TYPE_TEXTUAL_CONVENTION ? ".SmiTextualConvention."
         : kind == VLT_TYPE_TRAP_TYPE        ? ".SmiTrapType."
         : kind == VLT_TYPE_TYPE_ASSIGNMENT  ? ".SmiTypeAssignment."
                                             : nullptr;
}

constexpr char kNodeInfoLayout[] = "Layouts\\Node Properties";
constexpr char kNodeInfoPreferences[] = "Preferences\\Node Properties";
// Counted from QEvent::User, where the numbers left to applications begin, so it can't be taken
// for one of Qt's own events.
const QEvent::Type kBringToFrontEvent =
    static_cast<QEvent::Type>(QEvent::User + kNodeInfoBringToFrontMessage);
// The first tab stop, in twips.
constexpr int kFirstTab = 2240;

// A function static is built on first use, whatever order the program's globals start in. The
// reference is writable, and a change reaches an open window only when it next renders or is
// shown.
TNodeInfoPreferences &Preferences() {
  static TNodeInfoPreferences preferences;
  return preferences;
}

// The text font and the fixed font of the settings, else the system's.
QFont TextFont() {
  const TNodeInfoPreferences &p = Preferences();
  if (!p.customFonts) return QApplication::font();
  QFont font(QString::fromStdString(p.variableFontName));
  // A size of zero or less keeps the point size Qt gives a font built from the name alone.
  if (p.variableFontSize > 0) font.setPointSize(p.variableFontSize);
  return font;
}

QFont FixedFont() {
  const TNodeInfoPreferences &p = Preferences();
  if (!p.customFonts) return kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed);
  QFont font(QString::fromStdString(p.fixedFontName));
  // The hint makes Qt pick a monospaced substitute when the named font is not installed, which
  // keeps fixed-width text aligned.
  font.setStyleHint(QFont::TypeWriter);
  if (p.fixedFontSize > 0) font.setPointSize(p.fixedFontSize);
  return font;
}

QColor RunColour(int colour) {
  int r = 0, g = 0, b = 0;
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  // Packs the palette's text colour with red in the low byte: red 16, green 32 and blue 48 give
  // 0x302010. It is read on each call, so a render follows the current palette.
  const uint32_t windowText = static_cast<uint32_t>(text.red()) | (static_cast<uint32_t>(text.green()) << 8) |
                              (static_cast<uint32_t>(text.blue()) << 16);
  NodeInfoColourRgb(colour, windowText, &r, &g, &b);
  return QColor(r, g, b);
}

}  // namespace

const TNodeInfoPreferences &NodeInfoPreferences() {
  return Preferences();
}

void SetNodeInfoPreferences(const TNodeInfoPreferences &preferences) {
  Preferences() = preferences;
}

TFormNodeInfo::TFormNodeInfo(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName("FormNodeInfo");
  setWindowTitle("MIB Node Properties");
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *toolbar = new QWidget(this);
  toolbar->setObjectName("PanelToolBar");
  auto *bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(4, 2, 4, 2);
  SpeedButtonPrint = new QToolButton(toolbar);
  SpeedButtonPrint->setToolTip("Print");
  SpeedButtonPrint->setAutoRaise(true);
  SpeedButtonPrint->setFixedSize(25, 25);
  ApplyMibNodeGlyph(SpeedButtonPrint, TGlyphList::Actions, aiPrint);
  SmartUpdateBox = new QCheckBox("&Smart update", toolbar);
  BringToFrontBox = new QCheckBox("&Bring to front", toolbar);
  SpeedButtonGotoMain = new QToolButton(toolbar);
  SpeedButtonGotoMain->setToolTip("Go To Korinex Vantage");
  SpeedButtonGotoMain->setAutoRaise(true);
  SpeedButtonGotoMain->setFixedSize(25, 25);
  ApplyMibNodeGlyph(SpeedButtonGotoMain, TGlyphList::Buttons, 7);
  bar->addWidget(SpeedButtonPrint);
  bar->addSpacing(8);
  bar->addWidget(SmartUpdateBox);
  bar->addWidget(BringToFrontBox);
  bar->addStretch(1);
  bar->addWidget(SpeedButtonGotoMain);
  layout->addWidget(toolbar);
  auto *header = new QWidget(this);
  header->setObjectName("PanelMibPropHeader");
  auto *headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(4, 2, 6, 2);
  LabelModule = new QLabel("Module:", header);
  ComboBoxModules = new QComboBox(header);
  headerLayout->addWidget(LabelModule);
  headerLayout->addWidget(ComboBoxModules, 1);
  layout->addWidget(header);
  MibProp1 = new QTextEdit(this);
  MibProp1->setReadOnly(true);
  // Long lines stay whole on screen and are reached by scrolling; Print turns wrapping on in its
  // own copy.
  MibProp1->setLineWrapMode(QTextEdit::NoWrap);
  // With this policy the text box emits customContextMenuRequested instead of opening its built-in
  // menu.
  MibProp1->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(MibProp1, 1);

  CopyPasteNodeInfoPopupMenu = new QMenu(this);
  QAction *copy = CopyPasteNodeInfoPopupMenu->addAction("&Copy", QKeySequence("Ctrl+C"));
  CopyPasteNodeInfoPopupMenu->addSeparator();
  QAction *selectAll = CopyPasteNodeInfoPopupMenu->addAction("&Select All", QKeySequence("Ctrl+A"));
  QAction *selectAllCopy = CopyPasteNodeInfoPopupMenu->addAction("Select &All And Copy");
  CopyPasteNodeInfoPopupMenu->addSeparator();
  QAction *print = CopyPasteNodeInfoPopupMenu->addAction("&Print...");
  connect(copy, &QAction::triggered, MibProp1, &QTextEdit::copy);
  connect(selectAll, &QAction::triggered, MibProp1, &QTextEdit::selectAll);
  connect(selectAllCopy, &QAction::triggered, this, [this] {
    // copy takes just the selection, so the selection has to cover the whole text first; it stays
    // selected afterwards.
    MibProp1->selectAll();
    MibProp1->copy();
  });
  connect(print, &QAction::triggered, this, [this] { SpeedButtonPrintClick(); });
  connect(MibProp1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    CopyPasteNodeInfoPopupMenu->popup(MibProp1->viewport()->mapToGlobal(at));
  });
  connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { SpeedButtonPrintClick(); });
  connect(SpeedButtonGotoMain, &QToolButton::clicked, this, [] { MibNodeMainToFront(); });
  // The signal also comes when FillModules changes the box from code, so the handler checks a flag
  // that FillModules raises.
  connect(ComboBoxModules, &QComboBox::currentIndexChanged, this, [this] { ComboBoxModulesChange(); });
  setMinimumHeight(150);
  resize(480, 360);
  // Comes last because it needs the check boxes to exist and places the window over the default
  // size set just above.
  ReadRegIni();
}

// Settings are written when the window object ends, not when the user closes it: a close merely
// hides the window, and it can be shown again.
TFormNodeInfo::~TFormNodeInfo() {
  WriteRegIni();
}

void TFormNodeInfo::ReadRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kNodeInfoLayout, QRect(20, 20, 480, 360));
  // With nothing stored, smart update starts on and bring to front starts off; a stored value
  // other than 0 counts as on.
  SmartUpdateBox->setChecked(ini.ReadInteger(kNodeInfoPreferences, "Smart Update", 1) != 0);
  BringToFrontBox->setChecked(ini.ReadInteger(kNodeInfoPreferences, "Bring To Front", 0) != 0);
}

void TFormNodeInfo::WriteRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kNodeInfoLayout);
  ini.WriteInteger(kNodeInfoPreferences, "Smart Update", SmartUpdateBox->isChecked() ? 1 : 0);
  ini.WriteInteger(kNodeInfoPreferences, "Bring To Front", BringToFrontBox->isChecked() ? 1 : 0);
}

// The setters below do not look at this box. A caller that follows a selection asks first, as the
// OID dialog does in ArborViewChange.
bool TFormNodeInfo::SmartUpdate() const {
  return SmartUpdateBox->isChecked();
}

bool TFormNodeInfo::BringToFront() const {
  return BringToFrontBox->isChecked();
}

void TFormNodeInfo::showEvent(QShowEvent *event) {
  // Fonts and tab stops of the text; showing empties it.
  MibProp1->document()->setDefaultFont(TextFont());
  // A node must therefore be given after show(), as text rendered before it would be wiped here.
  MibProp1->clear();
  QWidget::showEvent(event);
}

void TFormNodeInfo::closeEvent(QCloseEvent *event) {
  // Takes the node's name out of the title, so that the next showing does not start under an old
  // caption.
  setWindowTitle("MIB Node Properties");
  QWidget::closeEvent(event);
}

bool TFormNodeInfo::event(QEvent *event) {
  if (event->type() == kBringToFrontEvent) {
    // The event may arrive after the window was hidden; it is then used up without showing the
    // window again.
    if (isVisible()) {
      raise();
      activateWindow();
    }
    return true;
  }
  return QWidget::event(event);
}

// Posting delays the raise until the event loop runs, after the work the caller is still doing.
// The event queue takes ownership of the event.
void TFormNodeInfo::PostBringToFront() {
  QCoreApplication::postEvent(this, new QEvent(kBringToFrontEvent));
}

void TFormNodeInfo::SetCaption(const std::string &caption) {
  setWindowTitle(caption.empty() ? QString("MIB Node Properties")
                                 : QString::fromStdString("MIB Node Properties - " + caption));
}

// The text becomes the whole title here, without the prefix that SetCaption puts before it.
void TFormNodeInfo::SetFullCaption(const std::string &caption) {
  setWindowTitle(caption.empty() ? QString("No object selected") : QString::fromStdString(caption));
}

void TFormNodeInfo::Clear() {
  MibProp1->clear();
}

void TFormNodeInfo::SetNodeInfoHandle(hVltNode hNode) {
  // A hidden window ignores the node, since showing it would empty the text anyway.
  if (isVisible()) (void)PrintMibNodeInfo(hNode);
}

void TFormNodeInfo::SetNodeInfoOid(const smiOID &oid) {
  hVltNode node = FindNearestMibNode(oid);
  if (isVisible()) (void)PrintMibNodeInfo(node);
}

// Unlike the two setters above, this one fills a hidden window too. An empty name gives the "no
// information" text without asking the engine.
void TFormNodeInfo::SetNodeInfo(const std::string &sNode) {
  (void)PrintMibNodeInfo(sNode.empty() ? nullptr : VltMapStrToNode(sNode.c_str()));
}

// Everything is emptied before the module is tried, so a failure leaves a blank window and a
// disabled box, not the previous text. No node is remembered for a module, which leaves
// ComboBoxModulesChange nothing to act on.
void TFormNodeInfo::SetNodeInfoModule(const std::string &sModule, bool loadedForTheMoment) {
  m_hCurrentNode = nullptr;
  MibProp1->clear();
  FillModules({}, {});
  TNodeInfoText text;
  if (!text.PrintModule(sModule, loadedForTheMoment)) return;
  Render(text);
  FillModules({sModule}, sModule);
}

// The setters for nodes and the combo box all end here. module names the entry to select in the
// box; when empty, the module PrintNode reported is taken. The result is PrintNode's, or false for
// a null node.
bool TFormNodeInfo::PrintMibNodeInfo(hVltNode node, const std::string &module) {
  // Dropped first, so that a null node or one of another kind leaves no stale handle behind for
  // the combo box or Print.
  m_hCurrentNode = nullptr;
  TNodeInfoText text;
  if (!node) {
    MibProp1->clear();
    text.PrintNoInformation();
    Render(text);
    FillModules({}, {});
    return false;
  }
  std::string nodeModule;
  const bool kindRead = text.PrintNode(node, &nodeModule);
  MibProp1->clear();
  Render(text);
  std::vector<std::string> modules;
  const int kind = MibNodeKind(node);
  // The test relies on the numeric order of the kind constants. A node outside the range still has
  // its text shown, but gets an empty, disabled module box and is not remembered.
  if (kindRead && kind >= VLT_TYPE_MODULE_IDENTITY && kind <= VLT_TYPE_TYPE_ASSIGNMENT) {
    modules = NodeDefiningModules(node);
    m_hCurrentNode = node;
  }
  // Has to run before the text name is built, because it sets m_sShownModule, the first part of
  // that name.
  FillModules(modules, module.empty() ? nodeModule : module);
  if (m_hCurrentNode) {
    const char *marker = KindMarker(kind);
    // For a node named ifTable shown from IF-MIB this gives "IF-MIB.ifTable"; for a textual
    // convention DisplayString in SNMPv2-TC it gives
    // "SNMPv2-TC.SmiTextualConvention.DisplayString".
    m_sCurrentNodeText = m_sShownModule + (marker ? marker : ".") + MibNodeName(node);
    // Ties the handle to the present unload count; CurrentNode trusts the handle just as long as
    // the two agree.
    m_currentNodeUnloads = MibUnloadCount();
  }
  MibProp1->moveCursor(QTextCursor::Start);
  MibProp1->ensureCursorVisible();
  return kindRead;
}

// Appends to whatever the document holds, so callers clear it first.
void TFormNodeInfo::Render(const TNodeInfoText &text) {
  QTextCursor cursor(MibProp1->document());
  cursor.movePosition(QTextCursor::End);
  // Five tab stops from the first one (2240 twips unless the settings move
  // it), a quarter of it apart.
  const int dpi = MibProp1->logicalDpiX() > 0 ? MibProp1->logicalDpiX() : 96;
  // The settings take any 32-bit twips count: the stops are counted in 64
  // bits, as twice a large one does not fit in an int.
  const int64_t first = Preferences().firstTabOverride ? Preferences().firstTabTwips : kFirstTab;
  QList<QTextOption::Tab> tabs;
  // With 2240 twips and 96 dpi the stops are 2240, 2800, 3360, 3920 and 4480 twips, or about 149,
  // 187, 224, 261 and 299 pixels, at 1440 twips to the inch. Multiplying before the division by 4
  // loses less than one twip.
  for (int64_t quarter = 4; quarter <= 8; ++quarter)
    tabs.append(
        QTextOption::Tab(static_cast<qreal>(first * quarter / 4) * dpi / 1440.0, QTextOption::LeftTab));
  QTextBlockFormat block = cursor.blockFormat();
  block.setTabPositions(tabs);
  // Gives the stops to the block the cursor is already in; later blocks get them through
  // insertBlock(block).
  cursor.setBlockFormat(block);
  const QFont fixed = FixedFont();
  // This is the font showEvent put in the document, so changed settings reach these runs at the
  // next show, while the fixed font is read afresh on each render.
  const QFont variable = MibProp1->document()->defaultFont();
  for (const TNodeInfoRun &run : text.Runs()) {
    QTextCharFormat format;
    format.setForeground(RunColour(run.colour));
    format.setFont(run.fixedFont ? fixed : variable);
    // setFont also brings the font's own weight and slant, so these two calls have to follow it.
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    // Line ends inside a run are paragraph ends of the text as well. An
    // older module's 8-bit texts read as Windows-1252.
    const QStringList lines = kx::qt::QModuleText(run.text).split('\n');
    // A block is opened before each piece but the first: "a\nb" makes one new block, and a
    // trailing line end leaves an empty piece, so that the next run starts on a fresh line.
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) cursor.insertBlock(block);
      cursor.insertText(lines[i], format);
    }
    if (run.paragraphEnd) cursor.insertBlock(block);
  }
}

void TFormNodeInfo::FillModules(const std::vector<std::string> &modules, const std::string &select) {
  // Clearing, adding and selecting all change the current index. Without the flag, those signals
  // would lead back into PrintMibNodeInfo while it is still filling the box.
  bDisableComboBoxModulesChangeEvent = true;
  ComboBoxModules->clear();
  // The first entry stays selected when select is not in the list; if it occurs twice, the last
  // one wins.
  int selected = 0;
  for (size_t i = 0; i < modules.size(); ++i) {
    ComboBoxModules->addItem(QString::fromStdString(modules[i]));
    if (modules[i] == select) selected = static_cast<int>(i);
  }
  if (!modules.empty()) ComboBoxModules->setCurrentIndex(selected);
  // With fewer than two modules there is nothing to switch to.
  ComboBoxModules->setEnabled(modules.size() >= 2);
  m_sShownModule = modules.empty() ? std::string() : modules[static_cast<size_t>(selected)];
  bDisableComboBoxModulesChangeEvent = false;
}

// While the unload count is unchanged the stored handle is returned as it is. After a change it is
// looked up again by its text name; if that finds nothing, the result stays null until another
// node is printed.
hVltNode TFormNodeInfo::CurrentNode() {
  if (m_hCurrentNode && m_currentNodeUnloads != MibUnloadCount()) {
    m_currentNodeUnloads = MibUnloadCount();
    m_hCurrentNode = VltMapStrToNode(m_sCurrentNodeText.c_str());
  }
  return m_hCurrentNode;
}

void TFormNodeInfo::ComboBoxModulesChange() {
  // CurrentNode must run before the lines below, which use m_hCurrentNode directly and depend on
  // its having been renewed.
  if (bDisableComboBoxModulesChangeEvent || !CurrentNode() || ComboBoxModules->currentIndex() < 0) return;
  const std::string module = ComboBoxModules->currentText().toStdString();
  const char *marker = KindMarker(MibNodeKind(m_hCurrentNode));
  hVltNode node = marker ? VltMapStrToNode((module + marker + MibNodeName(m_hCurrentNode)).c_str())
                         : VltGetModuleNode(module.c_str(), m_hCurrentNode, 0);
  // Passing the module keeps the chosen entry selected when the list is rebuilt. If the module
  // yields no node, the text stays as it is.
  if (node) (void)PrintMibNodeInfo(node, module);
}

void TFormNodeInfo::SpeedButtonPrintClick() {
  QPrinter printer;
  // The dialog writes its choices into the printer, including the page range that Print reads
  // back.
  QPrintDialog dialog(&printer, this);
  if (RunMibNodeModal(&dialog, this) != QDialog::Accepted) return;
  Print(printer);
}

void TFormNodeInfo::Print(QPrinter &printer) {
  printer.setDocName("Korinex Vantage MIB Document");
  // The painter works in the printable area; a tenth of an inch more on each side.
  const int marginX = printer.resolution() / 10, marginY = printer.resolution() / 10;
  const int pageWidth = printer.width(), pageHeight = printer.height();
  QFont decoration = QApplication::font();
  decoration.setPointSize(8);
  // Measured against the printer, so h is in the same dots as the page size; screen metrics would
  // be far too small.
  const int h = QFontMetrics(decoration, &printer).height();
  // Two line heights are kept free at the top and bottom for header and footer. With margins of
  // 60, h of 100 and a page of 4800 by 6400, the body starts at (60, 260) and is 4680 by 5880.
  const QRect body(marginX, marginY + 2 * h, pageWidth - 2 * marginX, pageHeight - 2 * marginY - 4 * h);
  // Works on a clone, so that the wrapping and page size set below don't change the text on
  // screen.
  std::unique_ptr<QTextDocument> document(MibProp1->document()->clone());
  // The layout must measure with the printer before pages are counted, or the breaks would follow
  // screen metrics.
  document->documentLayout()->setPaintDevice(&printer);
  QTextOption wrap = document->defaultTextOption();
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document->setDefaultTextOption(wrap);
  document->setPageSize(body.size());
  const int pages = std::max(1, document->pageCount());
  const hVltNode shown = CurrentNode();
  const std::string name = shown ? MibNodeName(shown) : std::string();
  std::string module;
  // The header shows the module read from the node, or none if the read fails. Without a current
  // node, the module last shown in the box stands in.
  if (shown && !ReadNodeText(shown, VLT_ITEM_MODULE, 1024, &module)) module.clear();
  if (!shown) module = m_sShownModule;
  // The pages chosen in the print dialog, numbered as in the whole document.
  int first = 1, last = pages;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage();
    // In a document of 7 pages, 5 to 99 prints 5 to 7, and a reversed range of 5 to 3 prints page
    // 5 alone.
    last = std::min(pages, std::max(first, printer.toPage()));
  }
  // A range past the last page prints nothing: no job, no blank page.
  if (first > last) return;
  QPainter painter;
  if (!painter.begin(&printer)) return;
  for (int number = first; number <= last; ++number) {
    // begin() has already opened the first sheet, so a new one is asked for just between pages.
    if (number > first) printer.newPage();
    painter.save();
    // The document is one tall strip of pages, each a body high. For page 3 and a body of 5880 it
    // is moved up by 11760, and the rectangle below picks the same slice. save and restore keep
    // this shift away from the header and footer.
    painter.translate(body.left(), body.top() - (number - 1) * body.height());
    document->drawContents(&painter, QRectF(0, (number - 1) * body.height(), body.width(), body.height()));
    painter.restore();
    painter.setPen(QPen(Qt::black, 2));
    painter.setFont(decoration);
    // The rules run a quarter line outside the header and footer text: with a margin of 60 and h
    // of 100, the header ends at 160, the upper rule is at 185 and the body starts at 260.
    const int top = marginY + 5 * h / 4, bottom = pageHeight - marginY - 5 * h / 4;
    painter.drawLine(marginX, top, pageWidth - marginX, top);
    painter.drawLine(marginX, bottom, pageWidth - marginX, bottom);
    const QRect headerRect(marginX, marginY, pageWidth - 2 * marginX, h);
    painter.drawText(headerRect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(name));
    painter.drawText(headerRect, Qt::AlignRight | Qt::AlignTop,
                     QString::fromStdString("MIB Database: " + module));
    const QRect footerRect(marginX, pageHeight - marginY - h, pageWidth - 2 * marginX, h);
    painter.drawText(footerRect, Qt::AlignLeft | Qt::AlignTop, "Korinex Vantage");
    painter.drawText(footerRect, Qt::AlignRight | Qt::AlignTop, QString("Page %1").arg(number));
  }
  painter.end();
}

namespace {

struct NodeInfoWindowState {
  std::unique_ptr<TFormNodeInfo> window;
  // Tells "not built yet" from "must not be built", which the null pointer alone can't.
  bool wanted = false;
};

NodeInfoWindowState &NodeInfoWindow() {
  static NodeInfoWindowState state;
  return state;
}

}  // namespace

// Returns null before CreateFormNodeInfo and after DestroyFormNodeInfo, so callers have to test
// the result. Otherwise even a plain query builds the window.
TFormNodeInfo *FormNodeInfo() {
  NodeInfoWindowState &state = NodeInfoWindow();
  if (!state.window && state.wanted) state.window = std::make_unique<TFormNodeInfo>();
  return state.window.get();
}

// For callers that want the window just if it exists: this one never builds it.
TFormNodeInfo *BuiltFormNodeInfo() {
  return NodeInfoWindow().window.get();
}

void CreateFormNodeInfo() {
  // Only permits the window; its cost is put off until someone asks for it.
  NodeInfoWindow().wanted = true;
}

void DestroyFormNodeInfo() {
  // Not wanted first: a look-up while the window ends builds no other.
  NodeInfoWindowState &state = NodeInfoWindow();
  state.wanted = false;
  // Ends the widget at a chosen moment, which has to be while the QApplication still exists, and
  // lets its destructor write the settings.
  state.window.reset();
}
