// The property pane a group window makes: a read-only browser that shows a
// short summary of the selected module or node.
#include <QTextBrowser>

#include "atlasdocs/GroupPane.h"
#include "atlasdocs/MibGroupDoc.h"
#include "mibhelpers/VaultHlp.h"

namespace atlas {

namespace {

QString NodeText(hVltNode node, int item) {
  char buffer[1024] = "";
  DWORD length = sizeof buffer;
  if (!VltGetNodeString(node, item, &length, buffer)) return {};
  return QString::fromLatin1(buffer).toHtmlEscaped();
}

class SummaryPane : public QTextBrowser, public IGroupPropertyPane {
 public:
  explicit SummaryPane(QWidget *parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
  }

  QWidget *Widget() override { return this; }
  void SetModules(const std::vector<std::string> &loadNames) override {
    if (!loadNames.empty()) loadNames_ = loadNames;
  }
  void ShowModule(const std::string &loadName) override {
    if (loadName.empty()) {
      ShowBlank();
      return;
    }
    const CVaultModule *module = CVaultHlp::Instance().FindModule(loadName, nullptr, false);
    QString html = QStringLiteral("<h3>%1</h3>")
                       .arg(QString::fromStdString(module ? module->moduleName : loadName).toHtmlEscaped());
    if (module)
      html += QStringLiteral("<p>%1</p>").arg(QString::fromStdString(module->filePath).toHtmlEscaped());
    setHtml(html);
  }
  void ShowNode(hVltNode node) override {
    if (!node) {
      setHtml(QStringLiteral("<p>No&nbsp;information.</p>"));
      return;
    }
    setHtml(QStringLiteral("<h3>%1</h3><p>%2</p><p>%3</p>")
                .arg(NodeText(node, VLT_ITEM_NAME), NodeText(node, VLT_ITEM_OID), NodeText(node, VLT_ITEM_MODULE)));
  }
  void ShowBlank() override { setHtml(QString()); }

 private:
  std::vector<std::string> loadNames_;
};

}  // namespace

IGroupPropertyPane *CreateGroupPropertyPane(CMibGroupChildFrame &, QWidget *parent) {
  return new SummaryPane(parent);
}

}  // namespace atlas
