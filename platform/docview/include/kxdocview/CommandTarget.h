// Command targets: objects with a command map (command id -> handler, and
// id -> update handler) that commands are routed through.
//
// A command travels a chain of targets, each offering it to its own map and
// then to the targets it routes to (a frame to its active view, a view to
// its document, ...). Running a command stops at the first target with a
// handler. Updating (menus opening, the idle tick) asks the chain for an
// update handler first; when no target has one, the command is enabled
// exactly when some target has a handler.
#pragma once

#include <functional>
#include <map>

#include "kxdocview/Export.h"
#include "kxqt/Commands.h"

namespace kx::docview {

enum class CommandCode {
  kExecute,  // run the handler
  kUpdate,   // run the update handler
  kProbe,    // only tell whether a handler exists
};

class KXDV_API CommandTarget {
 public:
  using Handler = std::function<void()>;
  using RangeHandler = std::function<void(int id)>;
  using UpdateHandler = std::function<void(kx::qt::CommandUi &ui)>;

  CommandTarget();
  virtual ~CommandTarget();
  CommandTarget(const CommandTarget &) = delete;
  CommandTarget &operator=(const CommandTarget &) = delete;

  // Entries of the command map; a later entry for the same id replaces it.
  void OnCommand(int id, Handler handler);
  void OnCommandRange(int first, int last, RangeHandler handler);
  void OnUpdateCommand(int id, UpdateHandler handler);
  void OnUpdateCommandRange(int first, int last, UpdateHandler handler);

  // Offers the command to this target and the targets it routes to; true
  // when one of them handled it (for kUpdate: ran an update handler; for
  // kProbe: has a handler). ui is used by kUpdate only.
  virtual bool OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui);

 protected:
  // This target's own map only.
  bool DispatchOwnCommand(int id, CommandCode code, kx::qt::CommandUi *ui);

 private:
  std::map<int, RangeHandler> commands_;
  std::map<int, UpdateHandler> updates_;
  // Ranges are looked up by their first id.
  std::map<int, std::pair<int, RangeHandler>> commandRanges_;
  std::map<int, std::pair<int, UpdateHandler>> updateRanges_;
};

// Runs a command through the chain that starts at target; false when no
// target handled it.
KXDV_API bool ExecuteRouted(CommandTarget &target, int id);
// Updates a command through the chain: its update handler, else enabled
// exactly when a handler exists.
KXDV_API void UpdateRouted(CommandTarget &target, int id, kx::qt::CommandUi &ui);

}  // namespace kx::docview
