// The packet monitor's print command and its two page layouts (a listing
// of messages and each message in full), drawn into the print preview in
// tenths of a millimetre.
#include <QPainter>

#include "kxqt/Colors.h"
#include "kxqt/MessageBox.h"
#include "monitor/FormMonitor.h"
#include "monitor/FormMonitorPrintDlgs.h"
#include "monitor/MonitorPreferences.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"

namespace {

constexpr int kMargin = 200;  // the print rectangle, 20 mm in from each edge

// The printing state of one layout: the canvas, the page font and line height.
struct PageWriter {
  TFormPrintPreview &form;
  QPainter &canvas;
  int h = 0;

  explicit PageWriter(TFormPrintPreview &f) : form(f), canvas(f.PrintPreview()->Canvas()) { SetFont(); }
  void SetFont() {
    TPrintPreview::SetCanvasFont(canvas, form.PageFont);
    h = canvas.fontMetrics().height();
  }
  void NewPage() {
    const QPen pen = canvas.pen();
    form.PrintPreview()->NewPage();
    SetFont();
    canvas.setPen(pen);
  }
  [[nodiscard]] int Width(const QString &text) const { return canvas.fontMetrics().horizontalAdvance(text); }
  void Text(int x, int y, const QString &text) {
    canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
  }
};

QString DirectionWithSide(const std::string &direction) {
  QString text = QString::fromStdString(direction);
  if (text.startsWith('<')) return text + " (In)";
  if (text.startsWith('>')) return text + " (Out)";
  return text;
}

// The image of a PDU type in the printed listing (Get for unknown types).
int PrintTypeImage(int pduType) {
  const int image = MonitorPacketTypeImage(pduType);
  return image < 0 ? 39 : image;
}

}  // namespace

void TFormMonitor::SpeedButtonPrintPreviewClick() {
  const int n = RowCount();
  if (n == 0) {
    (void)ShowMessage("No SNMP messages.", kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
    return;
  }
  for (;;) {
    TFormMonitorPrintSetupDlg setup(this);
    setup.ExecDialog = ExecDialog;
    if (ExecDialog(setup) != QDialog::Accepted) return;
    std::vector<int> list;
    const int packets = MonitorHook ? MonitorHook->GetDataCount() : 0;
    const std::vector<int> selected = SelectedRows();
    switch (setup.nFPrintRange) {
      case prAllMessages:
        for (int i = 0; i < n; ++i) list.push_back(i);
        break;
      case prCurrentMessage:
        if (!selected.empty()) list.push_back(selected.front());
        break;
      case prSelectedMessages:
        for (int row : selected)
          if (row < n && row < RowCount() && row < packets) list.push_back(row);
        std::sort(list.begin(), list.end());
        break;
      case prMessages:
        if (!RangeStringToRangeList(setup.sFPrintMessages.toStdString(), n, list)) {
          list.clear();
          (void)ShowMessage("Invalid range string.", kx::qt::MB_OK | kx::qt::MB_ICONERROR);
          continue;
        }
        break;
    }
    if (list.empty()) {
      if (ShowMessage("No messages to print. Do you wish to select printing range again?",
                      kx::qt::MB_YESNO | kx::qt::MB_ICONINFORMATION) == kx::qt::IDYES)
        continue;
      return;
    }
    // Rows stand for packets through the live search's hits.
    for (int &row : list) row = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
    list.erase(std::remove(list.begin(), list.end(), -1), list.end());

    TFormPrintPreview form(this);
    TPrintPreview *preview = form.PrintPreview();
    preview->TakePrinter(MonitorPrinter());
    preview->UsePrinterOptions(MonitorPrinter().pageLayout());
    preview->SetZoom(100);
    preview->Title = "Korinex Vantage Generic SNMP Trace";
    form.sHeaderLeft = "Korinex Vantage";
    form.sHeaderRight = "Generic SNMP Trace";
    form.sFooterLeft.clear();
    form.sFooterRight.clear();
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    courier = kx::qt::FixedPitchFontFor(courier);
    courier.setPointSizeF(preview->font().pointSizeF() > 0 ? preview->font().pointSizeF() : 9);
    form.HeaderFont = form.FooterFont = courier;
    form.PageFont = courier;
    form.PageFont.setPointSize(7);
    form.nPrintRectangle = QRect(QPoint(kMargin, kMargin),
                                 QPoint(preview->PaperWidth() - kMargin, preview->PaperHeight() - kMargin));
    form.bPrintHeader = setup.Options.bFPrintOptHeader;
    form.bPrintHeaderSeparatorLine = setup.Options.bFPrintOptHeaderSeparatorLine;
    form.bPrintFooter = setup.Options.bFPrintOptFooter;
    form.bPrintFooterSeparatorLine = setup.Options.bFPrintOptFooterSeparatorLine;
    form.bPrintLogoImage = setup.Options.bFPrintOptLogo;
    form.bPrintSeparatorRectangle = false;
    preview->BeginDoc();
    if (RowCount() > 0) {
      switch (setup.nFPrintWhat) {
        case pwMessagesList:
          (void)PrintPreviewListing(form, list, false);
          break;
        case pwMessages:
          (void)PrintPreviewPacket(form, list, setup.Options.bFPrintOptMessagePerPage);
          break;
        case pwMessagesListAndMessages:
          (void)PrintPreviewListing(form, list, false);
          preview->NewPage();
          (void)PrintPreviewPacket(form, list, setup.Options.bFPrintOptMessagePerPage);
          break;
      }
    }
    preview->EndDoc();
    (void)ExecDialog(form);
    return;
  }
}

bool TFormMonitor::PrintPreviewListing(TFormPrintPreview &form, const std::vector<int> &list, bool) {
  if (!MonitorHook) return false;
  PageWriter out(form);
  const QRect r = form.nPrintRectangle;
  const int g = out.Width("XX");
  const int h = out.h;
  const int paperHeight = form.PrintPreview()->PaperHeight();
  const int count = MonitorHook->GetDataCount();
  // Columns: No., Direction, Date, Time, Version, Type, ReqId, MsgId, Size.
  enum { cNo, cDir, cDate, cTime, cVer, cType, cReq, cMsg, cSize, cCount };
  const char *captions[cCount] = {"No.",  "Direction", "Date",  "Time", "Version",
                                  "Type", "ReqId",     "MsgId", "Size"};
  int width[cCount];
  for (int c = 0; c < cCount; ++c) width[c] = out.Width(captions[c]);
  auto values = [&](int position, const TMonitorColumnTexts &t) {
    return std::array<QString, cCount>{
        QString::number(position + 1),          DirectionWithSide(t[mcDirection]),
        QString::fromStdString(t[mcDate]),      QString::fromStdString(t[mcTime]),
        QString::fromStdString(t[mcVersion]),   QString::fromStdString(t[mcType]),
        QString::fromStdString(t[mcRequestId]), QString::fromStdString(t[mcMessageId]),
        QString::fromStdString(t[mcSize])};
  };
  for (int position : list) {
    const TMonitorHookData *p = MonitorHook->GetDataDescriptor(position);
    if (!p || position >= count) continue;
    TMonitorColumnTexts t;
    (void)MonitorHookDataToString(*p, t);
    const auto v = values(position, t);
    for (int c = 0; c < cCount; ++c)
      width[c] = std::max(width[c], out.Width(c == cType ? v[c] + "XXI" : v[c]));
  }
  int x[cCount];
  x[cNo] = r.left();
  for (int c = cDir; c <= cType; ++c) x[c] = x[c - 1] + width[c - 1] + g;
  x[cMsg] = x[cType] + width[cType] + (3 * g) / 2;
  x[cReq] = x[cMsg] + width[cMsg] + g;
  x[cSize] = x[cReq] + width[cReq] + g;
  const TMonitorPreferences &prefs = MonitorPreferences();
  const int d = 2 * out.canvas.fontMetrics().height();  // the side of the type icon
  int y = r.top();
  for (int position : list) {
    const TMonitorHookData *p = MonitorHook->GetDataDescriptor(position);
    if (!p || position >= count) continue;
    if (y + 5 * h > paperHeight - r.top()) {
      out.NewPage();
      y = r.top();
    }
    TMonitorColumnTexts t;
    (void)MonitorHookDataToString(*p, t);
    const auto v = values(position, t);
    if (v[cDir].startsWith('<'))
      out.canvas.setPen(prefs.bMonitorColorIncommingMessages
                            ? kx::qt::ColorFromRef(prefs.nMonitorColorIncommingMessages)
                            : QColor(Qt::black));
    else if (v[cDir].startsWith('>'))
      out.canvas.setPen(prefs.bMonitorColorOutgoingMessages
                            ? kx::qt::ColorFromRef(prefs.nMonitorColorOutgoingMessages)
                            : QColor(Qt::black));
    for (int c : {cNo, cDir, cDate, cTime, cVer, cReq, cMsg, cSize}) {
      out.Text(x[c], y, captions[c]);
      out.Text(x[c], y + h, v[c]);
    }
    const int image = PrintTypeImage(p->nFSnmpPacketType);
    if (image < imageListActions_.Count())
      out.canvas.drawPixmap(QRect(x[cType], y + h - d / 2, d, d),
                            imageListActions_.Icon(image).pixmap(64, 64));
    out.Text(x[cType] + d + d / 4, y, captions[cType]);
    out.Text(x[cType] + d + d / 4, y + h, v[cType]);
    // Second row: source and destination.
    const int y2 = y + 2 * h;
    int xs = x[cDir];
    out.Text(xs, y2 + h, "Source");
    out.Text(xs, y2 + 2 * h, "Destination");
    xs += std::max(out.Width("Source"), out.Width("Destination")) + g;
    const std::pair<const char *, std::array<std::string, 2>> rows[] = {
        {"Address", {t[mcSourceAddress], t[mcDestinationAddress]}},
        {"Port", {t[mcSourcePort], t[mcDestinationPort]}},
        {"Transport", {t[mcTransport], t[mcTransport]}}};
    for (const auto &[caption, pair] : rows) {
      out.Text(xs, y2, caption);
      out.Text(xs, y2 + h, QString::fromStdString(pair[0]));
      out.Text(xs, y2 + 2 * h, QString::fromStdString(pair[1]));
      xs += std::max({out.Width(caption), out.Width(QString::fromStdString(pair[0])),
                      out.Width(QString::fromStdString(pair[1]))}) +
            g;
    }
    const QPen pen = out.canvas.pen();
    if (p->nFSnmpPacketType == 165) {
      out.Text(x[cMsg], y2, "NonRp");
      out.Text(x[cMsg], y2 + h, QString::number(p->nFNonRepeaters));
      out.Text(x[cReq], y2, "MaxRp");
      out.Text(x[cReq], y2 + h, QString::number(p->nFMaxRepetitions));
    } else if (p->nFSnmpPacketType == 164) {
      out.Text(x[cMsg], y2, "GenTy");
      out.Text(x[cMsg], y2 + h, QString::number(p->nFTrapGenericType));
      out.Text(x[cReq], y2, "SpeTy");
      out.Text(x[cReq], y2 + h, QString::number(p->nFTrapSpecificType));
    } else {
      if (p->nFErrorStatus != 0 || p->nFErrorIndex != 0) out.canvas.setPen(Qt::red);
      out.Text(x[cMsg], y2, "ErrId");
      out.Text(x[cMsg], y2 + h, QString::number(p->nFErrorIndex));
      out.Text(x[cReq], y2, "ErrSt");
      out.Text(x[cReq], y2 + h, QString::number(p->nFErrorStatus));
      out.canvas.setPen(pen);
    }
    if (p->nFSnmpProtocolVersion == 1 || p->nFSnmpProtocolVersion == 2) {
      out.Text(x[cSize], y2, "Community");
      out.Text(x[cSize], y2 + h, QString::fromStdString(t[mcCommunity]));
    }
    y = y2 + (7 * h) / 2;
  }
  return true;
}

bool TFormMonitor::PrintPreviewPacket(TFormPrintPreview &form, const std::vector<int> &list,
                                      bool bFitToPage) {
  if (!MonitorHook || list.empty()) return false;
  PageWriter out(form);
  const QRect r = form.nPrintRectangle;
  const int T = r.top();
  const int B = r.bottom();
  const int count = MonitorHook->GetDataCount();
  const int gap = out.Width("XX");
  const int d = 2 * out.h;
  bool first = true;
  for (int position : list) {
    const TMonitorHookData *p = MonitorHook->GetDataDescriptor(position);
    if (!p || position >= count) continue;
    if (!first) out.NewPage();
    first = false;
    const int h = out.h;
    out.canvas.setPen(Qt::black);
    TMonitorColumnTexts t;
    (void)MonitorHookDataToString(*p, t);
    int y = T;
    int x = r.left();
    const std::pair<const char *, QString> head[] = {{"No.", QString::number(position + 1)},
                                                     {"Direction", DirectionWithSide(t[mcDirection])},
                                                     {"Date", QString::fromStdString(t[mcDate])},
                                                     {"Time", QString::fromStdString(t[mcTime])},
                                                     {"Version", QString::fromStdString(t[mcVersion])}};
    for (const auto &[caption, value] : head) {
      out.Text(x, y, caption);
      out.Text(x, y + h, value);
      x += std::max(out.Width(caption), out.Width(value)) + gap;
    }
    const int image = PrintTypeImage(p->nFSnmpPacketType);
    if (image < imageListActions_.Count())
      out.canvas.drawPixmap(QRect(x, y + h - d / 2, d, d), imageListActions_.Icon(image).pixmap(64, 64));
    out.Text(x + d + d / 4, y, "Type");
    out.Text(x + d + d / 4, y + h, QString::fromStdString(t[mcType]));
    const int y2 = y + (5 * h) / 2;
    x = kMargin;
    out.Text(x, y2 + h, "Source");
    out.Text(x, y2 + 2 * h, "Destination");
    x += std::max(out.Width("Source"), out.Width("Destination")) + gap;
    const std::pair<const char *, std::array<std::string, 2>> rows[] = {
        {"Address", {t[mcSourceAddress], t[mcDestinationAddress]}},
        {"Port", {t[mcSourcePort], t[mcDestinationPort]}},
        {"Transport", {t[mcTransport], t[mcTransport]}}};
    for (const auto &[caption, pair] : rows) {
      out.Text(x, y2, caption);
      out.Text(x, y2 + h, QString::fromStdString(pair[0]));
      out.Text(x, y2 + 2 * h, QString::fromStdString(pair[1]));
      x += std::max({out.Width(caption), out.Width(QString::fromStdString(pair[0])),
                     out.Width(QString::fromStdString(pair[1]))}) +
           gap;
    }
    // The hex section.
    y = (y2 + 2 * h) + (5 * h) / 2;
    const auto message = TMonitorHookData::Bytes(p->pFPacket);
    std::vector<std::string> hex;
    if (!message.empty()) {
      hex = {"SNMP Message", ""};
      for (std::string &line : HexDumpLines(message)) hex.push_back(std::move(line));
    }
    int lastY = y - h;
    for (const std::string &line : hex) {
      if (bFitToPage && y + h >= T + (B - T) / 3) {
        out.Text(kMargin, y, "     There is more.");
        lastY = y;
        break;
      }
      if (!bFitToPage && y + h > B) {
        out.NewPage();
        y = T;
      }
      out.Text(kMargin, y, QString::fromStdString(line));
      lastY = y;
      y += h;
    }
    // The decoded section.
    y = lastY + (5 * h) / 2;
    std::vector<std::string> decoded;
    if (!message.empty()) {
      TPacketDumpOptions options = DumpOptions();
      options.displayHexDump = false;
      for (TDecodedLine &line : ::DumpPacket(*p, options).decoded) decoded.push_back(std::move(line.text));
    }
    for (int i = 0; i < static_cast<int>(decoded.size()); ++i) {
      if (bFitToPage && B < y + 2 * h) {
        out.canvas.setPen(Qt::black);
        out.Text(kMargin, y, "     There is more.");
        break;
      }
      if (!bFitToPage && y + h > B) {
        out.NewPage();
        y = T;
      }
      QColor color(Qt::black);
      QColor line;
      if (ListBoxDecodeGetTextColor(decoded, i, line) &&
          line != kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT))
        color = line;
      out.canvas.setPen(color);
      out.Text(kMargin, y, QString::fromStdString(decoded[static_cast<size_t>(i)]));
      y += h;
    }
  }
  return true;
}
