// Command maps and the two ways a command travels a chain of targets.
#include "kxdocview/CommandTarget.h"

namespace kx::docview {
namespace {

// The range entry (keyed by its first id) that holds id, or end.
template <class Map>
auto FindRange(Map &ranges, int id) {
  // upper_bound finds the first range that starts after id, so the one before it is the only
  // candidate. Ranges must not overlap: with 10-50 and 20-30, id 40 meets 20-30, fails its end and
  // is not found.
  auto it = ranges.upper_bound(id);
  if (it == ranges.begin()) return ranges.end();
  --it;
  return id <= it->second.first ? it : ranges.end();
}

}  // namespace

CommandTarget::CommandTarget() = default;
CommandTarget::~CommandTarget() = default;

void CommandTarget::OnCommand(int id, Handler handler) {
  // Wrapped to take an id, so single commands and ranges share one handler type at dispatch.
  commands_[id] = [handler = std::move(handler)](int) { handler(); };
}

void CommandTarget::OnCommandRange(int first, int last, RangeHandler handler) {
  // Keyed by the first id alone: a second range with the same start replaces the first.
  commandRanges_[first] = {last, std::move(handler)};
}

void CommandTarget::OnUpdateCommand(int id, UpdateHandler handler) {
  updates_[id] = std::move(handler);
}

void CommandTarget::OnUpdateCommandRange(int first, int last, UpdateHandler handler) {
  updateRanges_[first] = {last, std::move(handler)};
}

bool CommandTarget::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  return DispatchOwnCommand(id, code, ui);
}

bool CommandTarget::DispatchOwnCommand(int id, CommandCode code, kx::qt::CommandUi *ui) {
  if (code == CommandCode::kUpdate) {
    UpdateHandler update;
    // An entry for the exact id takes precedence over a range that also holds it.
    if (auto it = updates_.find(id); it != updates_.end()) {
      update = it->second;
    } else if (auto range = FindRange(updateRanges_, id); range != updateRanges_.end()) {
      update = range->second.second;
    }
    if (!update || !ui) return false;
    update(*ui);
    return true;
  }
  RangeHandler handler;
  if (auto it = commands_.find(id); it != commands_.end()) {
    handler = it->second;
  } else if (auto range = FindRange(commandRanges_, id); range != commandRanges_.end()) {
    handler = range->second.second;
  }
  if (!handler) return false;
  // A copy runs: the handler may change the map it came from.
  if (code == CommandCode::kExecute) handler(id);
  return true;
}

bool ExecuteRouted(CommandTarget &target, int id) {
  return target.OnCmdMsg(id, CommandCode::kExecute, nullptr);
}

void UpdateRouted(CommandTarget &target, int id, kx::qt::CommandUi &ui) {
  if (target.OnCmdMsg(id, CommandCode::kUpdate, &ui)) return;
  // With no update handler on the route, the item is enabled exactly when some target would handle
  // the command.
  ui.Enable(target.OnCmdMsg(id, CommandCode::kProbe, nullptr));
}

}  // namespace kx::docview
