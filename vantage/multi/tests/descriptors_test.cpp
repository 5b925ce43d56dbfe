// Operations and their bindings: compatibility, response errors, error
// navigation, timer texts and the undo history.
#include <gtest/gtest.h>

#include "multi/MultiQueryUndo.h"
#include "multi/SnmpMultiSetClasses.h"
#include "multi_test_support.h"

using namespace multitest;

namespace {

// An engine list in a session of its own, filled with the bindings.
struct TVblFixture {
  // Members are initialised in the order they are declared, so the session is open before the
  // constructor body builds the list in it. Ignore can be named here although it is declared
  // further down, because initialisers see the whole class.
  HSNMP_SESSION session = SnmpCreateSession(nullptr, 0, &Ignore, nullptr);
  HSNMP_VBL vbl = 0;
  // A session needs a callback to report to, but the tests send nothing through this one, so it
  // has no work to do.
  static SNMPAPI_STATUS CALLBACK Ignore(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID) {
    return SNMPAPI_SUCCESS;
  }
  // The list handle starts at 0 and is set only here, which is what lets the destructor tell
  // whether there is a list to free.
  explicit TVblFixture(const TVarBindList &list) { vbl = VarBindsToVbl(session, list); }
  // The list goes first and the session after it, because the list was made in that session and
  // its handle should not outlive it.
  ~TVblFixture() {
    if (vbl) SnmpFreeVbl(vbl);
    SnmpClose(session);
  }
};

// An exception carries its whole meaning in the syntax. The rest of the value is zeroed, so
// nothing uninitialised takes part when the binding is copied or compared.
smiVALUE Exception(smiUINT32 syntax) {
  smiVALUE v{};
  v.syntax = syntax;
  return v;
}

}  // namespace

// Kinds 0 to 7 are the real operations. Row 8 lies one past them and pins the fallback: an empty
// name, the keyword "unknown", the PDU type of a Get and no protocol version it fits. The timer
// also reports 160, the same as a Get.
TEST(OperationKinds, TableOfNamesTypesAndCompatibility) {
  struct Row {
    int kind;
    const char *name;
    int pdu;
    const char *keyword;
    // Expected compatibility with SNMPv1, v2c and v3 in turn. Get Bulk, Inform and the v2 trap
    // fail only under v1, while the v1 trap works there and nowhere else.
    bool v1, v2, v3;
  } rows[] = {
      {0, "Get", 160, "get", true, true, true},
      {1, "Get Next", 161, "get_next", true, true, true},
      {2, "Get Bulk", 165, "get_bulk", false, true, true},
      {3, "Trap (v2)", 167, "trap", false, true, true},
      {4, "Trap (v1)", 164, "v1_trap", true, false, false},
      {5, "Inform", 166, "inform", false, true, true},
      {6, "Set", 163, "set", true, true, true},
      {7, "Timer", 160, "timer", true, true, true},
      {8, "", 160, "unknown", false, false, false},
  };
  for (const Row &r : rows) {
    TSnmpMultiSetDescriptor op;
    // The table holds plain integers and casts them, since 8 is not one of the named operations
    // and could not be written as one.
    op.nSetOperation = static_cast<TSnmpMultiSetOperation>(r.kind);
    EXPECT_EQ(op.GetOperation(), r.name) << r.kind;
    EXPECT_EQ(op.GetPduType(), r.pdu) << r.kind;
    EXPECT_EQ(OperationKeyword(r.kind), r.keyword);
    EXPECT_EQ(op.IsCompatibleOperation(SPV_SNMPv1), r.v1) << r.kind;
    EXPECT_EQ(op.IsCompatibleOperation(SPV_SNMPv2c), r.v2) << r.kind;
    EXPECT_EQ(op.IsCompatibleOperation(SPV_SNMPv3), r.v3) << r.kind;
    // A version outside the known ones fits no operation, not even those that run under all three.
    EXPECT_FALSE(op.IsCompatibleOperation(static_cast<TSnmpProtocolVersion>(7))) << r.kind;
    // Kinds 3, 4 and 5 are the two traps and the Inform. For these both checks below answer false,
    // the first over TCP and the second with TSM under v3; true means the combination is not held
    // back. The same kinds pass over UDP, and with TSM when the version is v2c.
    const bool notification = r.kind >= 3 && r.kind <= 5;
    EXPECT_EQ(op.ExpertSystemTcpTrapNotYetSupported(SPV_SNMPv2c, tpTcp), !notification);
    EXPECT_TRUE(op.ExpertSystemTcpTrapNotYetSupported(SPV_SNMPv2c, tpUdp));
    EXPECT_EQ(op.ExpertSystemTsmTrapNotYetSupported(SPV_SNMPv3, smTsm), !notification);
    EXPECT_TRUE(op.ExpertSystemTsmTrapNotYetSupported(SPV_SNMPv2c, smTsm));
  }
  // Keywords back: exact comparison, anything else is Get.
  bool known = true;
  // "Get" differs from the keyword "get" only in its capital, yet it counts as unknown. The result
  // is still Get, so a caller that has to tell a real "get" from the fallback must look at the
  // flag.
  EXPECT_EQ(OperationFromKeyword("Get", &known), SMSO_OPERATION_GET);
  EXPECT_FALSE(known);
  EXPECT_EQ(OperationFromKeyword("walk"), SMSO_OPERATION_GET);
  EXPECT_EQ(OperationFromKeyword("v1_trap"), SMSO_OPERATION_V1TRAP);
}

TEST(OperationBindings, CheckedFlagsAndAnyBindings) {
  TSnmpMultiSetDescriptor op;
  // A new operation already has its v1 trap fields filled in. The round trip test of the
  // operations file picks other values than these, so that a field lost on the way shows up.
  EXPECT_EQ(op.nFSnmpV1TrapGenericTrap, 1);
  EXPECT_EQ(op.sFSnmpV1TrapAgentAddress, "127.0.0.1");
  EXPECT_EQ(op.sFSnmpV1TrapEnterpriseOid, DefaultTrapEnterpriseOid());
  op.nSetOperation = SMSO_OPERATION_TIMER;
  EXPECT_TRUE(op.AnyBindings());  // a timer needs none
  op.nSetOperation = SMSO_OPERATION_V1TRAP;
  // Unlike the timer, a v1 trap without bindings answers false here, and the unchecked binding
  // added next does not change that. Only a checked one counts.
  EXPECT_FALSE(op.AnyBindings());
  TVarBind b = Bind("1.3.6.1.2.1.1.1.0", Int(SNMP_SYNTAX_NULL, 0));
  op.AddBinding(b.Oid(), b.Value(), false);
  EXPECT_FALSE(op.AnyBindings());
  // The flag starts as false, so the true expected for index -1 must have been written by the call
  // and cannot be left over.
  bool checked = false;
  op.GetCheckedBinding(-1, checked);
  EXPECT_TRUE(checked);
  op.SetCheckedBinding(5, true);  // past the end: nothing
  // The flag is still true from the call before, so reading false shows both that index 0 was
  // really read and that the write to index 5 did not land on another binding.
  op.GetCheckedBinding(0, checked);
  EXPECT_FALSE(checked);
  op.SetCheckedBinding(0, true);
  EXPECT_TRUE(op.AnyBindings());
  // A binding of another operation is not deleted.
  TSnmpMultiSetDescriptor other;
  other.AddBinding(b.Oid(), b.Value(), true);
  // The descriptor belongs to the list of the other operation; this is only a plain pointer to it.
  // DeleteBinding takes the pointer by reference and clears it only when it deletes, so a refused
  // call leaves it usable.
  TSnmpMultiSetVbDescriptor *foreign = other.ListVbs[0].get();
  EXPECT_FALSE(op.DeleteBinding(foreign));
  EXPECT_NE(foreign, nullptr);
  EXPECT_EQ(other.ListVbs.size(), 1u);
  // Once the deletion succeeds the descriptor is gone, and the pointer comes back as null so the
  // caller is not left holding a dangling one.
  TSnmpMultiSetVbDescriptor *own = op.ListVbs[0].get();
  EXPECT_TRUE(op.DeleteBinding(own));
  EXPECT_EQ(own, nullptr);
  EXPECT_TRUE(op.ListVbs.empty());
}

TEST(OperationResponses, ErrorTextsAsATable) {
  std::vector<smiUINT32> usm = {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0};
  // An smiOID holds a pointer to its arcs and not the arcs themselves, so the vector has to stay
  // alive for as long as this value is used.
  smiOID notInTime{static_cast<smiUINT32>(usm.size()), usm.data()};
  struct Case {
    const char *what;
    TVarBindList bindings;
    // The error fields of the response PDU. They are set on the operation before the bindings are
    // added, and a status other than 0 gives a text of its own. The index counts from 1.
    int32_t status, index;
    bool report;
    // Expected value of isError, which speaks of the bindings only. A case with status 2 has a
    // text but leaves this false, because there the error sits in the PDU and not in a binding.
    bool bindingError;
    std::string text;
  };
  TVarBind plain = Bind("1.3.6.1.2.1.1.1.0", Octets("x"));
  TVarBind usmBinding(notInTime, Int(SNMP_SYNTAX_CNTR32, 7));
  std::vector<Case> cases;
  // Five plain bindings with the error on the third, so the index in the text can come only from
  // the error field and not from anything in the list.
  cases.push_back({"status 2 index 3",
                   {plain, plain, plain, plain, plain},
                   2,
                   3,
                   false,
                   false,
                   "Error(2): No such name - Index: 3"});
  // Bindings 2 and 4 both carry exceptions. The text names the first one, counted from 1, so the
  // end of the MIB view at position 4 is not mentioned.
  cases.push_back({"first exception only",
                   {plain, Bind("1.3.6.1.2.1.1.2.0", Exception(SNMP_SYNTAX_NOSUCHINSTANCE)), plain,
                    Bind("1.3.6.1.2.1.1.4.0", Exception(SNMP_SYNTAX_ENDOFMIBVIEW))},
                   0,
                   0,
                   false,
                   true,
                   "Error: No such instance - Index: 2"});
  cases.push_back(
      {"report usm counter", {usmBinding}, 0, 0, true, true, "Error: Not in time window - Index: 1"});
  // The same binding as in the case before, with only the report flag changed. In an ordinary
  // response the counter is plain data and gives neither an error nor a text.
  cases.push_back({"usm counter in a response", {usmBinding}, 0, 0, false, false, ""});
  // For a status that has no name the number takes the place of the name, which is why 25 appears
  // twice.
  cases.push_back({"status outside the texts", {plain}, 25, 1, false, false, "Error(25): 25. - Index: 1"});
  cases.push_back({"no such object",
                   {Bind("1.3.6.1.2.1.1.9.0", Exception(SNMP_SYNTAX_NOSUCHOBJECT))},
                   0,
                   0,
                   false,
                   true,
                   "Error: No such object - Index: 1"});
  cases.push_back({"report of another counter",
                   {Bind("1.3.6.1.6.3.12.1.5.0", Int(SNMP_SYNTAX_CNTR32, 3))},
                   0,
                   0,
                   true,
                   true,
                   "Error: Agent reported an error - Index: 1"});
  // With no binding to point at, the text ends without the index part.
  cases.push_back({"report without a binding", {}, 0, 0, true, true, "Error: Agent reported an error"});
  for (const Case &c : cases) {
    TVblFixture fixture(c.bindings);
    TSnmpMultiSetDescriptor op;
    // What was sent is the same list as what is answered, so the comparison of answer and request
    // cannot add an error that would hide the one under test.
    for (const TVarBind &b : c.bindings) op.AddBinding(b.Oid(), b.Value(), true);
    op.nErrorStatus = c.status;
    op.nErrorIndex = c.index;
    bool isError = false;
    std::string text;
    // The call returns true even when the answer carries an error; the outcome is in isError and
    // text.
    EXPECT_TRUE(op.AddResponseBindingsVbl(fixture.vbl, isError, text, c.report)) << c.what;
    EXPECT_EQ(isError, c.bindingError) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(op.ListVbsResponses.size(), c.bindings.size()) << c.what;
    // Clearing drops the received bindings and also sets the error status back to 0, so an old
    // error does not stay with the operation.
    op.ClearResponses();
    EXPECT_TRUE(op.ListVbsResponses.empty());
    EXPECT_EQ(op.nErrorStatus, 0);
  }
}

// An answer holds one binding for each checked one sent, the same objects
// for a Get, a Set or an Inform; a shorter, longer or different answer
// confirms nothing.
TEST(OperationResponses, AnAnswerThatDoesNotMatchTheRequestFails) {
  const TVarBind name = Bind("1.3.6.1.2.1.1.5.0", Octets("n"));
  const TVarBind location = Bind("1.3.6.1.2.1.1.6.0", Octets("l"));
  const TVarBind contact = Bind("1.3.6.1.2.1.1.4.0", Octets("c"));
  const TVarBind services = Bind("1.3.6.1.2.1.1.7.0", Octets("s"));
  const struct {
    const char *what;
    TSnmpMultiSetOperation kind;
    TVarBindList answer;
    // Expected text, empty when the answer is accepted. The index is the first position that does
    // not fit: a short answer names the first one missing, a long one the first one too many.
    std::string text;
  } cases[] = {
      {"get answered in full", SMSO_OPERATION_GET, {name, location}, ""},
      {"get answered short",
       SMSO_OPERATION_GET,
       {name},
       "Error: The response does not match the request - Index: 2"},
      {"set answered with another object",
       SMSO_OPERATION_SET,
       {name, contact},
       "Error: The response does not match the request - Index: 2"},
      {"inform answered with more",
       SMSO_OPERATION_INFORM,
       {name, location, contact},
       "Error: The response does not match the request - Index: 3"},
      {"get next moves on", SMSO_OPERATION_GETNEXT, {location, services}, ""},
      {"get next answered with the object asked for",
       SMSO_OPERATION_GETNEXT,
       {name, contact},
       "Error: The response does not match the request - Index: 1"},
      {"get next answered with an earlier object",
       SMSO_OPERATION_GETNEXT,
       {location, name},
       "Error: The response does not match the request - Index: 2"},
      {"get next answered short",
       SMSO_OPERATION_GETNEXT,
       {location},
       "Error: The response does not match the request - Index: 2"},
      {"get bulk answers as many as it likes", SMSO_OPERATION_GETBULK, {name}, ""},
  };
  for (const auto &c : cases) {
    TSnmpMultiSetDescriptor op;
    op.nSetOperation = c.kind;
    op.AddBinding(name.Oid(), name.Value(), true);
    // This unchecked binding sits between the two that are sent, so positions must be counted over
    // the checked ones. Location is number 2 in the request and not 3, and a Set answered with
    // contact in that place fails at index 2.
    op.AddBinding(contact.Oid(), contact.Value(), false);  // not sent
    op.AddBinding(location.Oid(), location.Value(), true);
    TVblFixture fixture(c.answer);
    bool isError = false;
    std::string text;
    EXPECT_TRUE(op.AddResponseBindingsVbl(fixture.vbl, isError, text, false)) << c.what;
    // A mismatch counts as an error in the bindings, so the flag and the text have to agree.
    EXPECT_EQ(isError, !c.text.empty()) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

// A Get Bulk of sysName (a non-repeater) and the ifDescr and ifType columns
// with two repetitions: each answer past the object it follows, and no more
// than 1 + 2 x 2 of them.
TEST(OperationResponses, AGetBulkAnswerMovesOnAndStaysWithinItsCounts) {
  const auto b = [](const char *oid) { return Bind(oid, Octets("v")); };
  // The two columns are given without an instance, so the first repetition has to lie past the
  // bare column OID, as ifDescr.1 does.
  const TVarBind name = b("1.3.6.1.2.1.1.5.0"), descr = b("1.3.6.1.2.1.2.2.1.2"),
                 type = b("1.3.6.1.2.1.2.2.1.3");
  const TVarBind location = b("1.3.6.1.2.1.1.6.0"), descr1 = b("1.3.6.1.2.1.2.2.1.2.1"),
                 type1 = b("1.3.6.1.2.1.2.2.1.3.1"), descr2 = b("1.3.6.1.2.1.2.2.1.2.2"),
                 type2 = b("1.3.6.1.2.1.2.2.1.3.2");
  const struct {
    const char *what;
    TVarBindList answer;
    // Position of the first answer that does not fit, counted from 1, or 0 when all of them do.
    // With one non-repeater and two columns, answer 4 follows answer 2 and answer 5 follows answer
    // 3. So descr1 repeated at 4 gives 4, and type1 after type2 gives 5. A sixth answer is over
    // the limit of five whatever it holds.
    size_t unmatched;
  } cases[] = {
      {"in full", {location, descr1, type1, descr2, type2}, 0},
      {"shorter", {location, descr1}, 0},
      {"one too many", {location, descr1, type1, descr2, type2, b("1.3.6.1.2.1.2.2.1.2.3")}, 6},
      {"the non-repeater itself", {name, descr1, type1}, 1},
      {"a column standing still", {location, descr1, type1, descr1, type2}, 4},
      {"a column going back", {location, descr1, type2, descr2, type1}, 5},
  };
  for (const auto &c : cases) {
    TSnmpMultiSetDescriptor op;
    op.nSetOperation = SMSO_OPERATION_GETBULK;
    // The order matters: the non-repeaters are the first ones sent, so sysName must come before
    // the columns.
    for (const TVarBind &sent : {name, descr, type}) op.AddBinding(sent.Oid(), sent.Value(), true);
    TVblFixture fixture(c.answer);
    bool isError = false;
    std::string text;
    ASSERT_TRUE(op.AddResponseBindingsVbl(fixture.vbl, isError, text, false)) << c.what;
    // The arguments are the non-repeaters and the repetitions. The check works on the responses
    // stored by the call above, so it has to come after it.
    EXPECT_EQ(op.FirstUnmatchedBulkResponse(1, 2), c.unmatched) << c.what;
  }
}

TEST(OperationList, FindPrevNextError) {
  TSnmpMultiSetList list;
  // Error and timeout both count as failed, which makes the operations at 1 and 3 the ones to
  // find. Success, idle and pending are passed over.
  const TSnmpMultiSetStatus statuses[] = {SMSS_SET_FINISHED_SUCCESS, SMSS_SET_FINISHED_TIMEOUT, SMSS_SET_IDLE,
                                          SMSS_SET_FINISHED_ERROR, SMSS_SET_PENDING};
  for (TSnmpMultiSetStatus s : statuses) {
    list.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    list.back()->nSetStatus = s;
  }
  struct Case {
    int index;
    bool prev, next;
    // Expected neighbours, or -1 for none. The operation at the start index does not count itself:
    // from 1 there is nothing before and 3 comes next. Index -1 stands before the first operation
    // and can still look forward, while -2 and 5 are out of range and find nothing.
    int prevIndex, nextIndex;
  } cases[] = {
      {-2, false, false, -1, -1}, {-1, false, true, -1, 1}, {0, false, true, -1, 1},
      {1, false, true, -1, 3},    {2, true, true, 1, 3},    {4, true, false, 3, -1},
      {5, false, false, -1, -1},
  };
  for (const Case &c : cases) {
    // All four outputs start with values no case expects together, and 9 is no index in a list of
    // five, so each has to be written even when nothing is found.
    bool prev = true, next = true;
    int pi = 9, ni = 9;
    FindPrevNextError(list, c.index, prev, next, pi, ni);
    EXPECT_EQ(prev, c.prev) << c.index;
    EXPECT_EQ(next, c.next) << c.index;
    EXPECT_EQ(pi, c.prevIndex) << c.index;
    EXPECT_EQ(ni, c.nextIndex) << c.index;
  }
  // The only failed operation at the start position finds neither neighbour.
  TSnmpMultiSetList one;
  one.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  one[0]->nSetStatus = SMSS_SET_FINISHED_ERROR;
  bool prev = true, next = true;
  int pi = 0, ni = 0;
  FindPrevNextError(one, 0, prev, next, pi, ni);
  EXPECT_FALSE(prev);
  EXPECT_FALSE(next);
}

TEST(OperationList, TimerTexts) {
  // Below 1000 the text is in milliseconds. Whole seconds end in a space after the unit, which
  // belongs to the expected text. Otherwise the remainder is padded to three digits: 1050 is 1
  // second and 50 ms, so "1.050 s". There are no minutes, and 61001 stays "61.001 s".
  const std::pair<int, const char *> cases[] = {{0, "0 ms"},       {250, "250 ms"},  {999, "999 ms"},
                                                {1000, "1 s "},    {2000, "2 s "},   {1050, "1.050 s"},
                                                {1500, "1.500 s"}, {10000, "10 s "}, {61001, "61.001 s"}};
  for (const auto &[ms, text] : cases) EXPECT_EQ(TimerWaitText(ms), text) << ms;
}

TEST(UndoHistory, EqualityByValueRedoDroppedAndBound) {
  TMultiQueryUndo undo;
  const TVarBindList a = {Bind("1.3.6.1.2.1.1.5.0", Octets("x"))};
  const TVarBindList sameValue = {Bind("1.3.6.1.2.1.1.5.0", Octets("x"))};
  const TVarBindList b = {Bind("1.3.6.1.2.1.1.5.0", Octets("y"))};
  EXPECT_TRUE(undo.PushUndoState(a, 0, 0));
  EXPECT_FALSE(undo.PushUndoState(sameValue, 0, 0));  // equal by value: no entry
  EXPECT_TRUE(undo.PushUndoState(sameValue, 2, 1));   // error fields differ
  EXPECT_TRUE(undo.PushUndoState(b, 0, 0));
  // Of the four pushes three made an entry: a, the same bindings with other error fields, and b.
  EXPECT_EQ(undo.Count(), 3);
  ASSERT_NE(undo.Undo(), nullptr);
  // Undo returns the entry it moves to. The first call went from b to the entry with the error
  // fields, this one goes to a, the oldest, from where only redo is left.
  const TUndoEntry *back = undo.Undo();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->bindings, a);
  EXPECT_TRUE(undo.CanRedo());
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_TRUE(undo.PushUndoState(b, 0, 0));  // a change drops the redo entries
  EXPECT_FALSE(undo.CanRedo());
  // The push was made while standing on a, so the two later entries went and b took their place: 3
  // - 2 + 1 = 2.
  EXPECT_EQ(undo.Count(), 2);
  // Equal to the current entry: no new entry, but redo entries still go.
  undo.Undo();
  EXPECT_FALSE(undo.PushUndoState(a, 0, 0));
  EXPECT_FALSE(undo.CanRedo());

  // Values of every kind compare by content.
  std::vector<smiUINT32> arcs1 = {1, 3, 6}, arcs2 = {1, 3, 7};
  EXPECT_NE(TVarBindList{Bind("1.3", OidValue(arcs1))}, TVarBindList{Bind("1.3", OidValue(arcs2))});
  EXPECT_NE(TVarBindList{Bind("1.3", Counter64(1, 2))}, TVarBindList{Bind("1.3", Counter64(1, 3))});
  EXPECT_EQ(TVarBindList{Bind("1.3", Counter64(1, 2))}, TVarBindList{Bind("1.3", Counter64(1, 2))});
  // The same number under another syntax is a different value.
  EXPECT_NE(TVarBindList{Bind("1.3", Int(SNMP_SYNTAX_GAUGE32, 1))},
            TVarBindList{Bind("1.3", Int(SNMP_SYNTAX_CNTR32, 1))});

  // 100 entries at most: the oldest goes.
  TMultiQueryUndo bounded;
  // The values 0 to 100 all differ, so each of the 101 pushes makes an entry and the last one
  // pushes out the entry with 0.
  for (smiUINT32 i = 0; i < 101; ++i)
    bounded.PushUndoState({Bind("1.3.6.1.2.1.1.3.0", Int(SNMP_SYNTAX_TIMETICKS, i))}, 0, 0);
  EXPECT_EQ(bounded.Count(), 100);
  while (bounded.Undo()) {
  }
  // The loop ended because Undo had nothing older to return. The current entry is then the oldest
  // one kept, the one with 1.
  EXPECT_EQ(bounded.Current()->bindings[0].Value().value.uNumber, 1u);
}
