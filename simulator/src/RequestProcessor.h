// Request processing over the registration table: every binding is offered
// to the modules in the order of their registered subtrees.
#pragma once

#include <vector>

#include "ObjectStore.h"

// Error statuses of a response.
enum SnmpErrorStatus : int {
  kNoError = 0,
  kTooBig = 1,
  kNoSuchName = 2,
  kBadValue = 3,
  kGenErr = 5,
  kWrongType = 7,
  kWrongLength = 8,
  kNoCreation = 11,
  kNotWritable = 17,
};

// Bytes that one binding takes in a message: its SEQUENCE, name and value.
[[nodiscard]] size_t EncodedSize(const VarBind &vb);

struct RequestAnswer {
  int errorStatus = kNoError;
  int errorIndex = 0;
  std::vector<VarBind> bindings;
  // The bindings are the request's own, to be answered as they came.
  bool echoesRequest = false;
};

class RegistrationTable {
 public:
  struct Entry {
    Oid low, high;
    CEmbeddedSubAgent *module;
  };

  // Registers a module at its root (the high bound is the root with its last
  // sub-identifier increased); entries stay ascending by low bound.
  void Register(CEmbeddedSubAgent *module);
  void Clear() { entries_.clear(); }
  const std::vector<Entry> &Entries() const { return entries_; }

  // Get, GetNext and Set of a whole request. version: 1 SNMPv1, 2 SNMPv2c,
  // 3 SNMPv3. False for PDU types that get no answer.
  bool AnswerRequest(int pduType, int version, const std::vector<VarBind> &request, RequestAnswer *answer);
  // GetBulk: non-repeaters and max-repetitions as the PDU carries them.
  // Bindings are built while their encoded size stays within byteBudget
  // (the first one always), so a request that asks for more than one
  // message can carry costs no more than what fits.
  void AnswerGetBulk(int nonRepeaters, int maxRepetitions, const std::vector<VarBind> &request,
                     size_t byteBudget, RequestAnswer *answer);

  static constexpr int kMaxRepetitions = 100;

 private:
  // The object a Get or Set addresses, or null.
  CEmbeddedSubAgent::Node *FindObject(const Oid &x, bool forRead, int version, CEmbeddedSubAgent **module);
  // The lexicographic successor of x, or false at the end of the view.
  bool NextObject(const Oid &x, int version, VarBind *out);
  // noSuchInstance when x lies under an object that has instances, else
  // noSuchObject (as an agent that knows its object types answers).
  uint32_t MissingSyntax(const Oid &x) const;

  std::vector<Entry> entries_;
};
