// The MIB query in the program: the one query window of the main frame,
// the details bar's results pages, and the group windows the results open.
#pragma once

#include <QPointer>
#include <map>
#include <string>
#include <vector>

#include "atlasqueryui/QueryHost.h"
#include "kxdocview/Document.h"

namespace atlas {

class CAtlasApp;
class CMainFrame;
class CMibGroupDoc;
class CMibQueryDlg;

// Makes the details bar's query pages results views; called before the
// main frame creates its bars.
void InstallQueryResultsPages();

class CQueryWindows {
 public:
  // Installs the query windows' host for APP and FRAME.
  CQueryWindows(CAtlasApp &app, CMainFrame &frame);
  ~CQueryWindows();
  CQueryWindows(const CQueryWindows &) = delete;
  CQueryWindows &operator=(const CQueryWindows &) = delete;

  // Shows the query window, made and centred on the frame the first time;
  // with MODULES its scope is those load names, else the registered
  // modules.
  CMibQueryDlg *Show(const std::vector<std::string> *modules);
  CMibQueryDlg *Dialog() const { return dialog_; }
  // Whether a query is running (closing waits for it).
  bool IsRunning() const;
  // Closes the frame once the running query has ended.
  void CloseFrameAfterRun() { closeAfterRun_ = true; }

 private:
  QueryGroupId IdOf(CMibGroupDoc *document);
  CMibGroupDoc *DocumentOf(QueryGroupId id) const;

  CAtlasApp &app_;
  CMainFrame &frame_;
  QPointer<CMibQueryDlg> dialog_;
  // Ids of the group documents the query has named; never given out again
  // (a closed document's pointer turns null).
  std::map<QueryGroupId, QPointer<kx::docview::Document>> groups_;
  QueryGroupId lastId_ = 0;
  bool closeAfterRun_ = false;
};

}  // namespace atlas
