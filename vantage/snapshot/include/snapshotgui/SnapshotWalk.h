// The walk of one snapshot side: GetNext or GetBulk requests through a query
// object from the range's start OID to the end of the agent's view or the
// stop OID, each answered binding appended to the side's list. The one-agent
// window and each side of the compare window run one.
#pragma once

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

#include "conduit/conduit.h"
#include "snapshot/SnapshotRecords.h"
#include "snapshotgui/SnapshotServices.h"

class TAgentProfile;
class TMonitorHook;
class TSnmpQuery;
class QTimer;

// The start and stop OIDs of a walk (engine memory, freed with the object).
struct TWalkOids {
  smiOID start{0, nullptr};
  smiOID stop{0, nullptr};
  // A sub-tree walk: only OIDs below the start OID are recorded.
  bool subtree = false;
  TWalkOids() = default;
  ~TWalkOids();
  TWalkOids(const TWalkOids &) = delete;
  TWalkOids &operator=(const TWalkOids &) = delete;
};

enum class TWalkRangeResult { Ok, InvalidStart, InvalidStop };
// Derives the walk's OIDs from the range: start "1" or the start text; the
// stop empty, the start's next sibling (sub-tree) or the stop text (OID).
TWalkRangeResult DeriveWalkRange(const TWalkRange &range, TWalkOids &oids);
// Whether a received binding ends the walk without being recorded: the
// endOfMibView exception, or an OID after a non-empty stop OID.
bool WalkEndsAt(const smiOID &stop, const smiOID &oid, const smiVALUE &value);
// The same for a walk's range: a sub-tree walk also ends at the first OID
// that is not below its start OID (the start's next sibling included).
bool WalkEndsAt(const TWalkOids &oids, const smiOID &oid, const smiVALUE &value);

class TSnapshotWalk {
 public:
  enum class End { Ready, ProtocolError, Timeout, Error, Report, Stalled };
  struct Events {
    // A request sent: the dotted first OID of the request (empty when none).
    // A walk sends thousands of requests a second, more than anyone can
    // read: the first request is told at once, later ones at most every
    // kSentInterval ms (the last of a burst once the interval is over), so
    // a window does not paint its status for each.
    std::function<void(const std::string &oidText)> sent;
    // A response arrived: the received version, transport and level.
    std::function<void(TSnmpQuery *query)> received;
    // The walk ended; text: the error status text, the report's detail
    // (": name == value" or empty) or the reason a walk stalled.
    std::function<void(End end, const std::string &text)> ended;
    // Each object recorded (the record's own OID and value). False stops
    // the handling of this response: nothing more is sent, and the walk
    // stays running until it is aborted.
    std::function<bool(const smiOID &oid, const smiVALUE &value)> recorded;
  };

  static constexpr int kSentInterval = 50;

  TSnapshotWalk();
  ~TSnapshotWalk();
  TSnapshotWalk(const TSnapshotWalk &) = delete;
  TSnapshotWalk &operator=(const TSnapshotWalk &) = delete;

  // The operation a profile walks with: GetNext for SNMPv1 and without bulk.
  static UINT OperationFor(const TAgentProfile &ap);
  // Starts a walk recording into list (emptied first by the caller). An
  // invalid range starts nothing and says which text failed. With a hook
  // the walk's traffic shows in that packet monitor.
  TWalkRangeResult Start(const TAgentProfile &ap, const std::string &address, UINT operation,
                         const TWalkRange &range, TDataSideList *list, Events events,
                         TMonitorHook *monitorHook = nullptr);
  // Cancels the running walk: nothing more is sent and no event follows.
  void Abort();
  [[nodiscard]] bool Running() const { return query_ != nullptr; }
  [[nodiscard]] TSnmpQuery *Query() const { return query_; }
  double startTime = 0;
  double endTime = 0;

 private:
  void Attach(TSnmpQuery *q);
  void Response(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index);
  void Finish(TSnmpQuery *q, End end, const std::string &text);
  void Sent(HSNMP_VBL vbl);
  void StopSentTexts();

  TSnmpQuery *query_ = nullptr;
  TDataSideList *list_ = nullptr;
  TWalkOids oids_;
  Events events_;
  // When a request was told last; the timer tells the one held back.
  std::unique_ptr<QTimer> sentTimer_;
  QElapsedTimer sentShown_;
};
