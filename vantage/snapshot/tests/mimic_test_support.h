// Shared helpers of the simulator front end's tests: a collector of runner
// messages, snapshot files written by the snapshot library, and the real
// simulator's path.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "conduit/conduit.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"
#include "testsupport/temp_env.h"

namespace mimicgui {

struct Message {
  uint32_t code;
  std::string text;
  bool last;
};

// Collects what a runner posts, thread-safely.
class MessageLog {
 public:
  bool Post(uint32_t code, std::string text, bool last) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({code, std::move(text), last});
    changed_.notify_all();
    return true;
  }
  std::vector<Message> Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  int Count(uint32_t code) const {
    int n = 0;
    for (const Message &m : Messages()) n += m.code == code;
    return n;
  }
  // Waits until a message of the code has come; false after timeoutMs.
  bool WaitFor(uint32_t code, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      for (const Message &m : messages_)
        if (m.code == code) return true;
      return false;
    });
  }
  // Waits until the output so far holds the text.
  bool WaitForOutput(const std::string &text, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      std::string all;
      for (const Message &m : messages_) all += m.text;
      return all.find(text) != std::string::npos;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Message> messages_;
};

// The suite's simulator, built beside the test program.
inline std::string MimicPath() {
  return (kxtest::BinaryDir() / "mimic").string();
}

// A snapshot file of the given (OID, integer or text) objects, written by
// the snapshot library.
struct SnapshotObject {
  std::string oid;
  bool integer;
  std::string text;
  int32_t number;
};
inline std::vector<SnapshotObject> SampleObjects() {
  return {{"1.3.6.1.4.1.32473.7.1.0", false, "simulated host", 0},
          {"1.3.6.1.4.1.32473.7.2.0", true, "", 42},
          {"1.3.6.1.4.1.32473.7.3.1", false, "row one", 0},
          {"1.3.6.1.4.1.32473.7.3.2", false, "row two", 0}};
}
// count integers 1.3.6.1.4.1.32473.9.<n> = n, n from 1.
inline std::vector<SnapshotObject> NumberedObjects(int count) {
  std::vector<SnapshotObject> objects;
  for (int i = 1; i <= count; ++i) objects.push_back({"1.3.6.1.4.1.32473.9." + std::to_string(i), true, "", i});
  return objects;
}
inline bool WriteSnapshot(const std::string &path, const std::vector<SnapshotObject> &objects) {
  TAgentSnapshotSide side;
  side.agentAddress = "192.0.2.7";
  for (const SnapshotObject &o : objects) {
    smiOID oid{0, nullptr};
    if (!TextToOid(o.oid, &oid)) return false;
    smiVALUE sv{};
    if (o.integer) {
      sv.syntax = SNMP_SYNTAX_INT;
      sv.value.sNumber = o.number;
    } else {
      sv.syntax = SNMP_SYNTAX_OCTETS;
      sv.value.string.len = static_cast<smiUINT32>(o.text.size());
      sv.value.string.ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(sv.value.string.len + 1));
      memcpy(sv.value.string.ptr, o.text.data(), o.text.size());
    }
    if (!AddDataSideNode(side.list, &oid, &sv)) return false;
  }
  return SaveAgentSnapshotXml(path, side);
}
// What net-snmp's "snmpwalk -Oqn" prints for those objects.
inline std::vector<std::string> WalkLinesOf(const std::vector<SnapshotObject> &objects) {
  std::vector<std::string> lines;
  for (const SnapshotObject &o : objects)
    lines.push_back("." + o.oid + " " + (o.integer ? std::to_string(o.number) : "\"" + o.text + "\""));
  return lines;
}

}  // namespace mimicgui
