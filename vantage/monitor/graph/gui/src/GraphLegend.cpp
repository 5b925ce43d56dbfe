// The performance graph's legend (drawing, sorting, value edits) and its
// series commands: MIB nodes dropped, new, edit, delete, load.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

#include "common/MibNodeHelpers.h"
#include "graph/GraphNumbers.h"
#include "graph/ThreadSnmpEngine.h"
#include "graphgui/GraphForm.h"
#include "graphgui/GraphProperties.h"
#include "kxqt/OwnerDataList.h"
#include "platform/address_order.h"
#include "query/AgentProfile.h"
#include "vantagecontrols/ControlSupport.h"
#include "vantagecontrols/KxDynChart3.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/MibTreeDrag.h"

namespace {

// The order here must match the kCol constants below and the kDesign widths in BuildLegend,
// because all three are indexed by the same column number. A new column needs an entry in each and
// a larger kColumnCount.
const char *const kColumnTitles[TGraphForm::kColumnCount] = {
    "No", "Graph", "S", "Name", "Agent", "Port", "Transport", "Protocol", "Syntax", "Status"};
enum : int {
  kColNo,
  kColGraph,
  kColLight,
  kColName,
  kColAgent,
  kColPort,
  kColTransport,
  kColProtocol,
  kColSyntax,
  kColStatus
};

// A value outside the three versions falls out of the switch and gives an empty protocol cell.
const char *VersionText(TSnmpProtocolVersion version) {
  switch (version) {
    case SPV_SNMPv1:
      return "SNMPv1";
    case SPV_SNMPv2c:
      return "SNMPv2c";
    case SPV_SNMPv3:
      return "SNMPv3";
  }
  return "";
}

// Picks the icon index drawn before the protocol text. SNMPv3 with smTsm is tested first and gives
// 3 whatever its security level is. Other SNMPv3 profiles give 1 for slAuth, 2 for slAuthPriv and
// 0 otherwise, and the older versions give 0.
int SecurityImage(const TAgentProfile &p) {
  if (p.dwSnmpProtocolVersion() == SPV_SNMPv3 && p.dwSecurityModel() == smTsm) return 3;
  if (p.dwSnmpProtocolVersion() != SPV_SNMPv3) return 0;
  switch (p.dwSecurityLevel()) {
    case slAuth:
      return 1;
    case slAuthPriv:
      return 2;
    default:
      return 0;
  }
}

// Styles 0 to 4 index the table directly, so its order is part of the meaning of nStyle. Anything
// out of range is drawn solid.
TKXDynChartLineStyle ChartStyle(int style) {
  static const TKXDynChartLineStyle kStyles[] = {lsSolid, lsDash, lsDot, lsDashDot, lsDashDotDot};
  return style >= 0 && style <= 4 ? kStyles[style] : lsSolid;
}

// Widths below 2 stay at one pixel at any screen scaling. Wider lines are scaled, as
// DrawGraphLineSample does, so the chart line and its legend sample keep the same proportions.
int16_t ChartLineSize(const TGraphLineDescriptor &gld) {
  return static_cast<int16_t>(gld.nWidth < 2 ? 1 : ScaleForDpi(gld.nWidth));
}

// Draws the cells the list cannot: the line sample, the light and the
// protocol icon before its text.
class TLegendDelegate : public QStyledItemDelegate {
 public:
  // The form becomes the Qt parent. The image lists are borrowed pointers, so they must stay alive
  // as long as the legend can paint.
  TLegendDelegate(TGraphForm *form, const kx::qt::ImageList *lights, const kx::qt::ImageList *security)
      : QStyledItemDelegate(form), form_(form), lights_(lights), security_(security) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const int column = index.column();
    if (column != kColGraph && column != kColLight && column != kColProtocol) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The cell is first painted without text, which leaves the row's background and selection in
    // place under the custom drawing. Passing an invalid index to the base class keeps it from
    // fetching the text from the model again.
    QStyleOptionViewItem blank = option;
    initStyleOption(&blank, index);
    blank.text.clear();
    QStyledItemDelegate::paint(painter, blank, QModelIndex());
    const int row = index.row();
    // The model's row count is set separately from FLegendList, so a repaint can ask for a row the
    // list no longer has. Such a row keeps the blank cell.
    if (row < 0 || row >= static_cast<int>(form_->LegendList().size())) return;
    const TGraphLineDescriptor &gld = *form_->LegendList()[static_cast<size_t>(row)];
    const QRect r = option.rect;
    painter->save();
    if (column == kColGraph) {
      const QRect box = r.adjusted(6, 2, -6, -2);
      painter->setPen(option.palette.color(QPalette::Dark));
      painter->setBrush(option.palette.color(QPalette::Base));
      painter->drawRect(box.adjusted(0, 0, -1, -1));
      DrawGraphLineSample(*painter, box.adjusted(1, 1, -1, -1), gld.nColor, gld.nShape, gld.nWidth);
    } else if (column == kColLight) {
      const int image = form_->LegendLightImage(row);
      const int size = ScaleForDpi(13);
      // The light is left out when the column is too narrow for it or when the image list has no
      // such index.
      if (image < lights_->Count() && r.width() >= size + ScaleForDpi(3))
        painter->drawPixmap(r.left() + ScaleForDpi(3), r.top() + (r.height() - size) / 2,
                            lights_->Icon(image).pixmap(size, size));
    } else {
      const int size = ScaleForDpi(16);
      const int image = SecurityImage(*gld.ap);
      if (image < security_->Count())
        painter->drawPixmap(r.left() + ScaleForDpi(3), r.top() + (r.height() - size) / 2,
                            security_->Icon(image).pixmap(size, size));
      // This text bypasses the base delegate, so the highlighted colour of a selected row has to
      // be chosen by hand.
      const bool selected = (option.state & QStyle::State_Selected) != 0;
      painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      // The text starts after the icon with a gap on both sides of it. Without scaling that is 16
      // + 2 * 3 = 22 pixels from the left edge, and a text that does not fit is cut with an
      // ellipsis.
      const QRect text = r.adjusted(size + 2 * ScaleForDpi(3), 0, -6, 0);
      painter->drawText(
          text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
          option.fontMetrics.elidedText(form_->LegendCellText(row, column), Qt::ElideRight, text.width()));
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), ScaleForDpi(20)));
    return size;
  }

 private:
  TGraphForm *form_;
  const kx::qt::ImageList *lights_;
  const kx::qt::ImageList *security_;
};

// The sort key of a column as a comparison; 0 for a column that does not sort.
int CompareColumn(int column, const TGraphLineDescriptor &a, const TGraphLineDescriptor &b) {
  // Gives -1, 0 or 1 using just the less-than operator, so unsigned ports compare correctly where
  // a subtraction could wrap around.
  auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case kColGraph:
      // Packs colour, width and style into one number, with colour weighing most. Colour 1, width
      // 2 and style 3 give 1048576 + 2048 + 3 = 1050627. The 64-bit cast comes before the
      // multiplication because a colour times 1048576 does not fit in 32 bits.
      return three(static_cast<int64_t>(a.nColor) * 1048576 + a.nWidth * 1024 + a.nStyle,
                   static_cast<int64_t>(b.nColor) * 1048576 + b.nWidth * 1024 + b.nStyle);
    case kColLight:
      return three(static_cast<int>(a.PollingState()), static_cast<int>(b.PollingState()));
    case kColName:
      return GraphCompareText(a.sGraphLineTitle, b.sGraphLineTitle);
    case kColAgent:
      return kx::CompareAddressTexts(a.ap->sAgentAddress(), b.ap->sAgentAddress());
    case kColPort:
      return three(a.ap->dwAgentSnmpPort(), b.ap->dwAgentSnmpPort());
    case kColTransport:
      return GraphCompareText(GraphTransportText(*a.ap), GraphTransportText(*b.ap));
    case kColProtocol:
      return three(static_cast<int>(a.ap->dwSnmpProtocolVersion()),
                   static_cast<int>(b.ap->dwSnmpProtocolVersion()));
    case kColSyntax:
      return GraphCompareText(a.sValueSyntax(), b.sValueSyntax());
    case kColStatus:
      return GraphCompareText(a.sStatus(), b.sStatus());
    // The "No" column ends here too, but SortColumnIndex handles it before it compares anything.
    default:
      return 0;
  }
}

}  // namespace

// Draws a thin line with its dash pattern and a wider one as a solid bar centred in the box. In
// the thin case the shape number selects the pen, and numbers outside 0 to 4 are drawn solid.
void DrawGraphLineSample(QPainter &painter, const QRect &box, COLORREF color, int shape, int width) {
  static const Qt::PenStyle kPens[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                       Qt::DashDotDotLine};
  const QColor line = kx::qt::ColorFromRef(color);
  if (width <= 1) {
    painter.setPen(QPen(line, 1, shape >= 0 && shape <= 4 ? kPens[shape] : Qt::SolidLine));
    painter.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
    return;
  }
  // The bar never grows taller than the box, so a very wide line fills the cell instead of
  // spilling into the neighbouring rows.
  const int h = std::min(ScaleForDpi(width), box.height());
  painter.fillRect(QRect(box.left(), box.center().y() - h / 2, box.width(), h), line);
}

// The address family is read from the text alone: a colon means IPv6, and anything else, a host
// name included, shows as IPv4. With smTsm the secured form of the transport is named, for example
// "IPv6/UDP/DTLS". Sorting by the Transport column uses this same text.
std::string GraphTransportText(const TAgentProfile &profile) {
  std::string text = profile.sAgentAddress().find(':') != std::string::npos ? "IPv6" : "IPv4";
  const bool tls = profile.dwSecurityModel() == smTsm;
  if (profile.dwSnmpProtocolTransport() == tpTcp)
    text += tls ? "/TCP/TLS" : "/TCP";
  else
    text += tls ? "/UDP/DTLS" : "/UDP";
  return text;
}

// The match is exact and case sensitive, and an empty syntax counts as valid, so a series without
// a syntax yet is not flagged. The status text, the red colour and the light all ask this function
// and therefore agree.
bool IsGraphInvalidSyntax(const std::string &syntaxText) {
  static const char *const kInvalid[] = {"octets",      "oid",      "null",         "ipaddr",
                                         "opaque",      "nsapaddr", "noSuchObject", "noSuchInstance",
                                         "endOfMibView"};
  return std::any_of(std::begin(kInvalid), std::end(kInvalid),
                     [&](const char *s) { return syntaxText == s; });
}

// Creates the legend panel with its figures row and list, and wires the list to the form. Chart2
// must exist before this runs, because it is registered as a drop target here. GraphMenu is looked
// up when the menu is requested, so it may be set later.
void TGraphForm::BuildLegend(QWidget *parent) {
  PanelLegend = new QWidget(parent);
  PanelLegend->setObjectName("PanelLegend");
  auto *column = new QVBoxLayout(PanelLegend);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  PanelRealTimeNumbers = new QWidget(PanelLegend);
  PanelRealTimeNumbers->setObjectName("PanelRealTimeNumbers");
  auto *numbers = new QHBoxLayout(PanelRealTimeNumbers);
  numbers->setContentsMargins(ScaleForDpi(4), ScaleForDpi(2), ScaleForDpi(4), ScaleForDpi(2));
  // The edits start with a single space, the same blank that UpdateLegendEdits writes when no
  // series is selected.
  auto edit = [this, numbers](const char *caption, const char *name) {
    numbers->addWidget(new QLabel(caption, PanelRealTimeNumbers));
    auto *e = new QLineEdit(" ", PanelRealTimeNumbers);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(ScaleForDpi(60));
    numbers->addWidget(e, 1);
    return e;
  };
  EditLast = edit("Last", "EditLast");
  EditAverage = edit("Average", "EditAverage");
  EditMin = edit("Min", "EditMin");
  EditMax = edit("Max", "EditMax");
  column->addWidget(PanelRealTimeNumbers);

  legendModel_ = new kx::qt::OwnerDataListModel(this);
  std::vector<kx::qt::ListColumn> columns;
  for (int c = 0; c < kColumnCount; ++c) {
    kx::qt::ListColumn col;
    col.title = kColumnTitles[c];
    col.width = ScaleForDpi(kColumnTitles[c] == std::string("Transport") ? 100 : 0);
    columns.push_back(col);
  }
  static const int kDesign[kColumnCount] = {30, 60, 25, 200, 100, 50, 100, 100, 70, 150};
  for (int c = 0; c < kColumnCount; ++c) columns[static_cast<size_t>(c)].width = ScaleForDpi(kDesign[c]);
  legendModel_->SetColumns(columns);
  // The three columns painted by TLegendDelegate return no text here. The delegate fetches the
  // protocol text itself from LegendCellText.
  legendModel_->SetTextCallback([this](int row, int col) {
    return col == kColGraph || col == kColLight || col == kColProtocol ? QString() : LegendCellText(row, col);
  });
  legendModel_->SetColorCallback([this](int row, int col) {
    kx::qt::CellColors colors;
    if (LegendCellRed(row, col)) colors.text = QColor(255, 0, 0);
    return colors;
  });
  ListViewLegend = new kx::qt::OwnerDataListView(PanelLegend);
  ListViewLegend->setObjectName("ListViewLegend");
  ListViewLegend->SetListModel(legendModel_);
  ListViewLegend->setItemDelegate(new TLegendDelegate(this, &ImageListLights, &ImageListSecurity));
  ListViewLegend->setSelectionMode(QAbstractItemView::SingleSelection);
  ListViewLegend->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewLegend->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewLegend->setContextMenuPolicy(Qt::CustomContextMenu);
  ListViewLegend->SetStripedEmptyArea(false);
  ListViewLegend->SetColumnClickHandler([this](int c) { ListViewLegendColumnClick(c); });
  connect(ListViewLegend, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { GraphMenu->popup(ListViewLegend->viewport()->mapToGlobal(p)); });
  // This connection has to follow SetListModel, because a Qt view gets a new selection model when
  // its model is set, and a connection to the earlier one would no longer fire.
  connect(ListViewLegend->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    EnableDisableToolbarButtons();
    UpdateLegendEdits();
  });
  connect(ListViewLegend, &QAbstractItemView::doubleClicked, this, [this] { Edit1Click(); });
  // Rows alternate in the colour of the user's list preference.
  const TControlPreferences &preferences = ControlPreferences();
  // An invalid QColor stands for no alternate colour when the preference is off.
  ListViewLegend->SetAlternateRowColor(preferences.bUseAlternateLineColorInLists
                                           ? kx::qt::ColorFromRef(preferences.nAlternateLineColorInLists)
                                           : QColor());
  // Nodes dragged from the main window's MIB tree become series, on the
  // legend as on the chart.
  auto dropped = [this](const TMibTreeNodeDrag &drag) { ListViewLegendDragDrop(drag.oid, drag.nodeText); };
  AcceptMibTreeDrops(ListViewLegend, dropped);
  AcceptMibTreeDrops(Chart2, dropped);
  column->addWidget(ListViewLegend, 1);
}

// ---- legend contents -----------------------------------------------------------

QString TGraphForm::LegendCellText(int row, int column) const {
  // Rows are checked against FLegendList, not against the model's row count, because the two can
  // differ for a moment while series are added or removed.
  if (row < 0 || row >= static_cast<int>(FLegendList.size())) return {};
  const TGraphLineDescriptor &gld = *FLegendList[static_cast<size_t>(row)];
  const TAgentProfile &p = *gld.ap;
  const std::string syntax = gld.sValueSyntax();
  switch (column) {
    case kColNo:
      return QString::number(row + 1);
    case kColName:
      return QString::fromStdString(gld.sGraphLineTitle);
    case kColAgent:
      return QString::fromStdString(p.sAgentAddress());
    case kColPort:
      return QString::number(p.dwAgentSnmpPort());
    case kColTransport:
      return QString::fromStdString(GraphTransportText(p));
    case kColProtocol:
      return VersionText(p.dwSnmpProtocolVersion());
    case kColSyntax:
      // While the agent is down the syntax stays blank, and the status column below then shows the
      // series' own status instead of the invalid type message.
      return gld.PollingState() == PS_DOWN ? QString() : QString::fromStdString(syntax);
    case kColStatus:
      if (gld.PollingState() != PS_DOWN && IsGraphInvalidSyntax(syntax))
        return QString::fromStdString("Invalid type. Can not graph \"" + syntax + "\"!");
      return QString::fromStdString(gld.sStatus());
    default:
      return {};
  }
}

// Marks just the syntax and status cells, and only when the series is down or its type can not be
// graphed.
bool TGraphForm::LegendCellRed(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(FLegendList.size())) return false;
  if (column != kColSyntax && column != kColStatus) return false;
  const TGraphLineDescriptor &gld = *FLegendList[static_cast<size_t>(row)];
  return gld.PollingState() == PS_DOWN || IsGraphInvalidSyntax(gld.sValueSyntax());
}

// Returns the index into ImageListLights: 0 for down, 1 for a type that can not be graphed, 2 for
// up and 3 for any other state or a row that is gone. Down wins over a bad type, so a syntax left
// from an earlier poll does not hide a lost agent.
int TGraphForm::LegendLightImage(int row) const {
  if (row < 0 || row >= static_cast<int>(FLegendList.size())) return 3;
  const TGraphLineDescriptor &gld = *FLegendList[static_cast<size_t>(row)];
  TPollingState state = gld.PollingState();
  if (state != PS_DOWN && IsGraphInvalidSyntax(gld.sValueSyntax())) state = PS_WRONG_SYNTAX;
  switch (state) {
    case PS_UP:
      return 2;
    case PS_DOWN:
      return 0;
    case PS_WRONG_SYNTAX:
      return 1;
    default:
      return 3;
  }
}

// Brings the view in line with FLegendList and must follow each change to that list. The selection
// is read before the row count changes and is put back by row number, if that row still exists.
void TGraphForm::UpdateLegend() {
  const int selected = SelectedItem();
  legendModel_->SetRowCount(static_cast<int>(FLegendList.size()));
  if (selected >= 0 && selected < static_cast<int>(FLegendList.size())) SelectItem(selected);
  ListViewLegend->viewport()->update();
}

// Returns -1 for no selection and also for a selected row past the end of FLegendList.
// Delete1Click relies on the second case: after the last of three series is erased the view still
// has row 2 selected, while the list has two entries.
int TGraphForm::SelectedItem() const {
  const std::vector<int> rows = ListViewLegend->SelectedRows();
  if (rows.empty() || rows.front() >= static_cast<int>(FLegendList.size())) return -1;
  return rows.front();
}

void TGraphForm::SelectItem(int item) {
  if (item < 0 || item >= legendModel_->RowCount()) {
    ListViewLegend->clearSelection();
    return;
  }
  const QModelIndex index = legendModel_->index(item, 0);
  ListViewLegend->selectionModel()->select(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Moves the current row, which keyboard navigation starts from, along with the selection.
  // NoUpdate keeps this call from changing the selection just made.
  ListViewLegend->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  ListViewLegend->scrollTo(index);
}

// Runs on selection changes as well as after deletions, so the edits are blanked first and stay
// blank when nothing is selected.
void TGraphForm::UpdateLegendEdits() {
  for (QLineEdit *e : {EditLast, EditAverage, EditMin, EditMax}) e->setText(" ");
  const int item = SelectedItem();
  if (item < 0) return;
  const TGraphLineDescriptor &gld = *FLegendList[static_cast<size_t>(item)];
  // Minimum and maximum are compared with plus and minus 2^63, the values that count as no figure
  // yet, and show as 0. The comparison with == is exact because a power of two has an exact double
  // form.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  auto text = [](double v) { return QString::number(RoundHalfEven(v)); };
  EditAverage->setText(text(gld.doubleAverage));
  EditLast->setText(text(gld.doubleLast));
  EditMin->setText(gld.doubleMin == kTwoTo63 ? QString("0") : text(gld.doubleMin));
  EditMax->setText(gld.doubleMax == -kTwoTo63 ? QString("0") : text(gld.doubleMax));
}

void TGraphForm::EnableDisableToolbarButtons() {
  SpeedButtonGraphSave->setEnabled(!FLegendList.empty());
  // The series commands also need the legend to be switched on, since a selection in a hidden list
  // could not be seen by the user.
  const bool on = SelectedItem() >= 0 && LegendGraph->isChecked() && !FLegendList.empty();
  for (QAction *a : {EditGraph, DeleteGraph, ResetGraph, GraphLogPopupMenuEntry}) a->setEnabled(on);
  for (QToolButton *b : {SpeedButtonEdit, SpeedButtonDelete, SpeedButtonReport}) b->setEnabled(on);
}

// ---- sorting -------------------------------------------------------------------

void TGraphForm::ListViewLegendColumnClick(int column) {
  if (column < 0 || column >= kColumnCount) return;
  // A click on a new column sorts ascending and a second click on the same column reverses it.
  // This must be worked out before the next line overwrites the column that was sorted last.
  bFListViewLegendSortDirection = column != nFListViewLegendColumnSorted || !bFListViewLegendSortDirection;
  nFListViewLegendColumnSorted = column;
  SortColumnIndex(column);
  // Reads the member, not the parameter, because SortColumnIndex sets it to -1 for the "No"
  // column. The indicator is then given no column, and the next click on "No" counts as a new
  // column again.
  ListViewLegend->SetSortIndicator(nFListViewLegendColumnSorted,
                                   bFListViewLegendSortDirection ? Qt::AscendingOrder : Qt::DescendingOrder);
  UpdateLegend();
}

// Reorders just FLegendList, the display order. The owning series_ list is not touched, so the two
// lists must not be matched by index.
void TGraphForm::SortColumnIndex(int column) {
  if (column == kColNo) {
    std::stable_sort(FLegendList.begin(), FLegendList.end(),
                     [](const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
                       return a->nOrderAdded() < b->nOrderAdded();
                     });
    nFListViewLegendColumnSorted = -1;
    return;
  }
  const bool ascending = bFListViewLegendSortDirection;
  std::stable_sort(FLegendList.begin(), FLegendList.end(),
                   [column, ascending](const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
                     int c = CompareColumn(column, *a, *b);
                     // Equal keys fall back to the title, which follows the sort direction too.
                     // Series with equal titles as well keep their present order through the
                     // stable sort.
                     if (c == 0) c = GraphCompareText(a->sGraphLineTitle, b->sGraphLineTitle);
                     // Both directions use a strict comparison. Negating the ascending result
                     // instead would report equal series as less than each other, which
                     // std::stable_sort does not allow.
                     return ascending ? c < 0 : c > 0;
                   });
}

// ---- ids and colours -------------------------------------------------------------

int TGraphForm::GetNextPropertyId() {
  if (++nPropertyIdCounter > 65000) nPropertyIdCounter = 1;
  return nPropertyIdCounter;
}

COLORREF TGraphForm::GetNextNewColor() const {
  std::vector<uint32_t> used;
  for (const TGraphLineDescriptor *gld : FLegendList) used.push_back(gld->nColor);
  // The leading :: is needed to reach the free function, since the member of the same name hides
  // it here.
  return ::GetNextNewColor(used);
}

// ---- adding series ---------------------------------------------------------------

bool TGraphForm::AddSeries(std::unique_ptr<TGraphLineDescriptor> gld) {
  gld->nPropertyId = GetNextPropertyId();
  if (!Chart2->AddDataDesc(gld->nPropertyId, QString::fromStdString(gld->sGraphLineTitle),
                           ChartLineSize(*gld), gld->nColor, ChartStyle(gld->nStyle), true))
    return false;
  (void)gld->AddDataDescriptorToThread(tse.get());
  // The raw pointer is stored before the move below, which leaves gld empty. It stays valid
  // because series_ keeps the object at the same address even when the vector grows.
  FLegendList.push_back(gld.get());
  series_.push_back(std::move(gld));
  UpdateLegend();
  return true;
}

// Moves one row of height from the upper splitter pane to the legend for the first three series.
// With rows of 20 pixels, panes of 300 and 60 become 280 and 80. Nothing moves once the list has
// room for three rows, and the upper pane is not asked to go below 50 scaled pixels.
void TGraphForm::GrowLegendForNewRow() {
  if (FLegendList.size() > 3) return;
  QList<int> sizes = Splitter1->sizes();
  if (sizes.size() != 2) return;
  // The real row height is remembered when there is a row to measure, and Delete1Click later gives
  // back the same amount.
  if (legendModel_->RowCount() > 0 && ListViewLegend->sizeHintForRow(0) > 0)
    nFListViewLegendItemHeight = ListViewLegend->sizeHintForRow(0);
  const int row = nFListViewLegendItemHeight;
  if (ListViewLegend->viewport()->height() >= 3 * row) return;
  sizes[0] = std::max(sizes[0] - row, ScaleForDpi(50));
  sizes[1] += row;
  Splitter1->setSizes(sizes);
}

// Asks for the calculation method only while the graph is empty. After that new series take the
// method of the first one in the legend, without a dialog. On false the user cancelled and
// *normalize is unchanged.
bool TGraphForm::AskNormalize(const std::string &name, const std::string &instance, TNormalizes *normalize) {
  if (!FLegendList.empty()) {
    *normalize = FLegendList.front()->nNormalize;
    return true;
  }
  kx::qt::TaskDialogSpec spec;
  spec.title = "Graph Line Type";
  spec.mainInstruction = "Choose graph line calculation method";
  spec.content =
      QString::fromStdString("Choose graph line calculation method for " + name + "." + instance + ".");
  spec.icon = kx::qt::TaskIcon::Question;
  spec.commandLinks = true;
  spec.buttons = {{100, "Value\nRaw value."},
                  {101, "Delta\nDelta per interval."},
                  {102, "Delta / Sec\nDelta per second."}};
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.defaultButton = 100;
  switch (RunTaskDialog(spec)) {
    case 100:
      *normalize = GPS_NORM_NONE;
      return true;
    case 101:
      // "Delta per interval" is the delta the series computes and its
      // dialogs show; the other value of that name has no calculation.
      *normalize = GPS_NORM_DELTA;
      return true;
    case 102:
      *normalize = GPS_NORM_DELTA_DIV_SECOND;
      return true;
    default:
      return false;
  }
}

void TGraphForm::AddDroppedSeries(const std::string &oid, const std::string &name,
                                  const std::vector<std::string> &instances, TNormalizes normalize,
                                  int scaleIndex) {
  for (const std::string &instance : instances) {
    auto gld = std::make_unique<TGraphLineDescriptor>();
    (void)gld->ap->Copy(*Agent);
    // The colour is chosen inside the loop, after the previous instance was added, so that one's
    // colour already counts as used.
    gld->nColor = this->GetNextNewColor();
    gld->nColorIndex = 0;
    gld->nShape = 0;
    gld->nStyle = 0;
    gld->nWidth = 1;
    gld->nGraphPropertyScaleIndex = scaleIndex;
    gld->doubleGraphPropertyScale = 1.0;
    gld->nNormalize = normalize;
    gld->sObject = oid;
    gld->sIndex = instance;
    // The title joins address, name and instance: address A, name N and instance 3 give "A:N.3".
    gld->sGraphLineTitle = Agent->sAgentAddress() + ":" + name + "." + instance;
    // Has to be read before AddSeries, which makes the list non-empty. The first series of a graph
    // sets the polling countdown to 2, and later ones leave it running.
    const bool first = FLegendList.empty();
    if (!AddSeries(std::move(gld))) continue;
    GrowLegendForNewRow();
    if (first) nFPollingDownCounter = 2;
  }
  EnableDisableToolbarButtons();
  MarkModified(true);
}

// Turns a dropped MIB node into one or more series. An empty or unknown OID ends in an error
// message that shows the node's text, or its OID if there is no text. Each way out calls
// ShowDropState.
void TGraphForm::ListViewLegendDragDrop(const std::string &nodeOid, const QString &nodeText) {
  hVltNode node = nodeOid.empty() ? nullptr : FindMibNodeForOidText(nodeOid);
  if (!node) {
    const QString shown = nodeText.isEmpty() ? QString::fromStdString(nodeOid) : nodeText;
    const kx::qt::TaskDialogSpec spec =
        GraphMessageSpec("Invalid node is dropped to Performance Graph.", kx::qt::TaskIcon::Error,
                         kx::qt::TaskButtonOk, "Node: [" + shown + "]");
    (void)RunTaskDialog(spec);
    ShowDropState();
    return;
  }
  const std::string oid = MibNodeOidText(node);
  const std::string name = MibNodeNamePath(node);
  // A scalar object has the single instance 0. The default also stays when the table selection is
  // accepted with nothing chosen.
  std::vector<std::string> instances = {"0"};
  if (IsTableColumnNode(node)) {
    std::vector<std::string> chosen;
    // The table selection is an optional service of the host window. Without it, or when it
    // returns false, a table column can not be dropped and nothing is added.
    if (!services_.selectTableInstances || !services_.selectTableInstances(this, oid, *Agent, &chosen)) {
      ShowDropState();
      return;
    }
    if (!chosen.empty()) instances = chosen;
  }
  TNormalizes normalize = GPS_NORM_NONE;
  // The question is asked once, naming the first instance, and the answer applies to all the
  // chosen instances.
  if (AskNormalize(name, instances.front(), &normalize))
    AddDroppedSeries(oid, name, instances, normalize, kGraphDefaultScaleIndex);
  ShowDropState();
}

// Splits each full OID into the longest prefix the MIB knows and the rest, which becomes the
// instance. If 10 of the 11 numbers in 1.3.6.1.2.1.2.2.1.10.3 match, the instance is "3". Texts
// that do not parse or match no node are skipped.
void TGraphForm::AddSeriesForInstanceOids(const std::vector<std::string> &oids) {
  for (const std::string &text : oids) {
    TEngineOid oid;
    if (!oid.Parse(text) || oid.oid.len == 0) continue;
    smiUINT32 matched = 0;
    hVltNode node = FindLongestKnownPrefix(oid.oid, 1, &matched);
    if (!node || matched == 0) continue;
    std::string instance;
    for (smiUINT32 i = matched; i < oid.oid.len; ++i)
      instance += (instance.empty() ? "" : ".") + std::to_string(oid.oid.ptr[i]);
    // The OID named the node itself with nothing after it, so it is taken as the scalar instance.
    if (instance.empty()) instance = "0";
    const std::string name = MibNodeNamePath(node);
    TNormalizes normalize = GPS_NORM_NONE;
    // Cancelling drops this OID and those after it. The question appears only while the graph is
    // empty, so once one series was added the rest follow without asking.
    if (!AskNormalize(name, instance, &normalize)) break;
    AddDroppedSeries(MibNodeOidText(node), name, {instance}, normalize, kGraphDefaultScaleIndex);
  }
  ShowDropState();
}

// ---- the series dialog -------------------------------------------------------------

bool TGraphForm::NewEditPreferences(bool bNewOperation, int item) {
  TFormGraphProperties dialog(this);
  dialog.FUsedColors.clear();
  std::unique_ptr<TGraphLineDescriptor> created;
  TGraphLineDescriptor *gld = nullptr;
  if (bNewOperation) {
    for (const TGraphLineDescriptor *s : FLegendList) dialog.FUsedColors.push_back(s->nColor);
    created = std::make_unique<TGraphLineDescriptor>();
    gld = created.get();
    (void)gld->ap->Copy(*Agent);
    gld->nColor = dialog.GetNextNewColor();
    gld->nShape = 0;
    gld->nGraphPropertyScaleIndex = kGraphDefaultScaleIndex;
  } else {
    if (item < 0 || item >= static_cast<int>(FLegendList.size())) return false;
    gld = FLegendList[static_cast<size_t>(item)];
  }
  dialog.PropFormStyle = bNewOperation ? GPFS_NEW : GPFS_EDIT;
  (void)dialog.ap->Copy(bNewOperation ? *ap : *gld->ap);
  dialog.SetSeriesName(gld->sGraphLineTitle);
  dialog.GraphPropertyColor = gld->nColor;
  // Stored shapes and widths are brought into range before the dialog gets them: shapes 0 to 5,
  // widths from 1.
  dialog.GraphPropertyShape = static_cast<TShapes>(std::clamp(gld->nShape, 0, 5));
  dialog.GraphPropertyWidth = static_cast<uint32_t>(std::max(gld->nWidth, 1));
  dialog.GraphPropertyScaleIndex = gld->nGraphPropertyScaleIndex;
  dialog.GraphPropertyNormalize = gld->nNormalize;
  dialog.sObject = gld->sObject;
  dialog.sIndex = gld->sIndex;
  bool result = false;
  if (ExecDialog(dialog) == QDialog::Accepted) {
    (void)gld->ap->Copy(*dialog.ap);
    gld->sObject = dialog.sObject;
    gld->sIndex = dialog.sIndex;
    gld->sGraphLineTitle = dialog.SeriesName();
    gld->nColor = dialog.GraphPropertyColor;
    gld->nGraphPropertyScaleIndex = dialog.GraphPropertyScaleIndex;
    gld->nNormalize = dialog.GraphPropertyNormalize;
    // The object, agent or calculation method may have changed, so the series starts over.
    // Otherwise its first delta could be taken against a value of a different kind.
    gld->bFirstRun = true;
    (void)gld->InitializeValues();
    gld->nShape = dialog.GraphPropertyShape;
    gld->doubleGraphPropertyScale = dialog.GraphPropertyScale;
    gld->nWidth = static_cast<int32_t>(dialog.GraphPropertyWidth);
    // Shapes 1 to 4 are the dash patterns and carry over as the style number. Shapes 0 and 5 are
    // drawn solid, so shape 3 gives style 3 and shape 5 gives style 0.
    gld->nStyle = gld->nShape >= 1 && gld->nShape <= 4 ? gld->nShape : 0;
    if (!bNewOperation) {
      (void)Chart2->SetDataDesc(gld->nPropertyId, QString::fromStdString(gld->sGraphLineTitle),
                                ChartLineSize(*gld), gld->nColor, ChartStyle(gld->nStyle), true);
      (void)gld->UpdateDataDescriptorInThread();
      UpdateLegend();
      MarkModified(true);
      result = true;
    } else {
      const bool first = FLegendList.empty();
      // Ownership moves into AddSeries here. If it fails the object is gone, so gld must not be
      // used after this line.
      if (AddSeries(std::move(created))) {
        GrowLegendForNewRow();
        EnableDisableToolbarButtons();
        if (first) nFPollingDownCounter = 2;
        MarkModified(true);
        result = true;
      }
    }
  }
  ShowDropState();
  return result;
}

// A hidden legend is shown while the dialog runs, so GrowLegendForNewRow measures a visible list.
// Afterwards its visibility follows the LegendGraph switch again.
void TGraphForm::New1Click() {
  const bool hidden = !PanelLegend->isVisible();
  if (hidden) PanelLegend->setVisible(true);
  (void)NewEditPreferences(true, -1);
  if (hidden) PanelLegend->setVisible(LegendGraph->isChecked());
}

int TGraphForm::ShowInformation(const QString &instruction, const QString &content) {
  return RunTaskDialog(
      GraphMessageSpec(instruction, kx::qt::TaskIcon::Information, kx::qt::TaskButtonOk, content));
}

void TGraphForm::Edit1Click() {
  const int item = SelectedItem();
  if (item < 0) {
    (void)ShowInformation("Performance Graph Legend is not selected!",
                          "Please select an item in Performance Graph Legend and try again!");
    return;
  }
  (void)NewEditPreferences(false, item);
}

// The chart and the polling thread let go of the series first, while the object still exists. The
// legend pointer goes next, and erasing the entry in series_ destroys the object, so gld is not to
// be used after that.
void TGraphForm::Delete1Click() {
  const int item = SelectedItem();
  if (item < 0) {
    (void)ShowInformation("Performance Graph Legend is not selected!",
                          "Please select an item in Performance Graph Legend and try again!");
    return;
  }
  TGraphLineDescriptor *gld = FLegendList[static_cast<size_t>(item)];
  (void)Chart2->DeleteDataDesc(gld->nPropertyId);
  (void)gld->RemoveDataDescriptorFromThread();
  FLegendList.erase(FLegendList.begin() + item);
  series_.erase(
      std::find_if(series_.begin(), series_.end(), [gld](const auto &s) { return s.get() == gld; }));
  UpdateLegend();
  if (FLegendList.empty()) {
    ResetChart();
    sFFileName.clear();
    MarkModified(false);
    SetPerformanceGraphState(PGS_IDLE);
  } else {
    // The selection stays at the same position or moves to the new last row. Deleting row 2 of
    // three gives min(2, 1) = 1.
    SelectItem(std::min(item, static_cast<int>(FLegendList.size()) - 1));
    QList<int> sizes = Splitter1->sizes();
    // The reverse of GrowLegendForNewRow: with fewer than three series left, one row of height
    // goes back to the upper pane, provided the legend keeps at least 50 scaled pixels.
    if (FLegendList.size() < 3 && sizes.size() == 2 &&
        ListViewLegend->height() > nFListViewLegendItemHeight &&
        sizes[1] - nFListViewLegendItemHeight >= ScaleForDpi(50)) {
      sizes[0] += nFListViewLegendItemHeight;
      sizes[1] -= nFListViewLegendItemHeight;
      Splitter1->setSizes(sizes);
    }
  }
  EnableDisableToolbarButtons();
  UpdateLegendEdits();
  MarkModified(true);
}

// Detaches all series from the chart and the thread before series_.clear() destroys them. It
// neither asks the user nor changes the modified mark, so GraphLoad calls it only after the new
// file was read and sets the mark itself.
void TGraphForm::DeleteAllSeries() {
  for (TGraphLineDescriptor *gld : FLegendList) {
    (void)Chart2->DeleteDataDesc(gld->nPropertyId);
    (void)gld->RemoveDataDescriptorFromThread();
  }
  FLegendList.clear();
  series_.clear();
  legendModel_->SetRowCount(0);
  ResetChart();
  EnableDisableToolbarButtons();
  // The figures of a series that is gone are not shown beside the new list.
  UpdateLegendEdits();
}

// Adds one series read from a file, with its figures reset so that polling starts afresh. On false
// the series was refused by the chart and is already destroyed.
bool TGraphForm::ApplyChangesLoad(std::unique_ptr<TGraphLineDescriptor> gld) {
  gld->bFirstRun = true;
  (void)gld->InitializeValues();
  if (!AddSeries(std::move(gld))) return false;
  GrowLegendForNewRow();
  EnableDisableToolbarButtons();
  // The size is tested after the add, so 1 means this was the first series. It is the same
  // condition the other add paths save in first beforehand.
  if (FLegendList.size() == 1) nFPollingDownCounter = 2;
  return true;
}
