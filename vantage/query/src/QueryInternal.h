// What the parts of the query object share inside the library.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "query/SnmpQuery.h"

// The engine calls in force (Conduit's, or a test's fake engine).
const TQueryEngineCalls &QueryEngine();

// Remembers a temporary snapshot log, deleted from disk at the unit's end.
void AddSnapshotLogFile(const std::string &path);
void RemoveSnapshotLogFile(const std::string &path);

// The OID's dotted text (at most 2048 characters); empty when it has none.
std::string OidText(const smiOID &oid);

// The bindings of the answer a query is handling, each read out of the
// answer's list once (copies, freed when the handling ends).
struct TSnmpQuery::TAnswerBindings {
  struct Binding {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    bool read = false;  // false: the list could not give it
  };
  HSNMP_VBL vbl = 0;
  std::vector<Binding> items;  // binding i at i - 1

  TAnswerBindings() = default;
  TAnswerBindings(const TAnswerBindings &) = delete;
  TAnswerBindings &operator=(const TAnswerBindings &) = delete;
  ~TAnswerBindings();
};

// One notification taken by the walk-ahead callback: an engine error, or a
// received message with its handles (freed by the one who ends up with it).
struct TWalkAheadEntry {
  WPARAM error = 0;
  HSNMP_ENTITY src = 0, dst = 0;
  HSNMP_CONTEXT ctx = 0;
  HSNMP_PDU pdu = 0;
  HSNMP_VBL vbl = 0;  // the PDU's list
  // The walk's next request went out for this answer, with this identifier.
  bool followed = false;
  uint32_t followUpId = 0;
  void Free();
};

// What the engine's callback (on its I/O or timer thread) and the window's
// query share while the query walks ahead; the lock guards every field.
struct TWalkAhead {
  std::recursive_mutex lock;
  // Null once the query is going away: the callback then touches nothing.
  TSnmpQuery *query = nullptr;
  // Requests may go out ahead (off once the query cancels).
  bool enabled = true;
  // The request whose answer is awaited, and its first binding's OID.
  uint32_t outstanding = 0;
  std::vector<smiUINT32> requested;
  // Answers and errors not handled by the window yet, in their order.
  std::deque<TWalkAheadEntry> entries;
  // A notification for them is on its way to the window.
  bool notified = false;
  // Answers the window has handled, freed by the engine's thread at its
  // next answer (after the follow-up went out): their memory came from
  // that thread's heap, and freeing it there keeps the two threads from
  // waiting on each other's heap lock while the walk runs.
  std::vector<TWalkAheadEntry> spent;
  ~TWalkAhead();
};

// The engine's notification of a walking-ahead session (its I/O or timer
// thread): takes the answers, sends the follow-ups, wakes the window.
SNMPAPI_STATUS CALLBACK WalkAheadNotify(HSNMP_SESSION session, HWND, UINT, WPARAM wParam, LPARAM, LPVOID data);
