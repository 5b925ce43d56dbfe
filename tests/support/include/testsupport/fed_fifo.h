// A named pipe that a thread feeds with a whole file's bytes, for tests of
// readers that must refuse a FIFO instead of waiting on it or reading it as
// a file: a reader that took what comes through it would load the bytes; one
// that waited on an idle pipe would never return.
#pragma once

#include <signal.h>

#include <string>
#include <thread>

namespace kxtest {

class FedFifo {
 public:
  // Makes the FIFO at path and starts the writer, which waits for a reader.
  FedFifo(const std::string &path, std::string bytes);
  // Lets the writer finish whether or not a reader opened the FIFO.
  ~FedFifo();
  FedFifo(const FedFifo &) = delete;
  FedFifo &operator=(const FedFifo &) = delete;

  bool Made() const { return made_; }

 private:
  std::string path_;
  std::string bytes_;
  bool made_ = false;
  // A reader that opens and drops the FIFO leaves the writer with no
  // reader: its write then fails instead of ending the process.
  struct sigaction before_ {};
  std::thread writer_;
};

}  // namespace kxtest
