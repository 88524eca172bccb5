/*
 * Keeps a table of command handlers by id and runs one on request, provided it is registered,
 * marked available and holds a callable handler.
 */
#include "HostCommands.h"

#include <map>

namespace ZenmarAppl {

namespace {

struct HostCommand {
  std::function<bool(bool)> run;
  bool available = true;
};

std::map<int, HostCommand>& commands() {
  static std::map<int, HostCommand> all;
  return all;
}

}  // namespace

bool IsHostCommandAvailable(int id) {
  auto found = commands().find(id);
  return found != commands().end() && found->second.available && found->second.run;
}

void SetHostCommandAvailable(int id, bool available) {
  auto found = commands().find(id);
  if (found != commands().end()) found->second.available = available;
}

bool RunHostCommand(int id, bool flag) {
  if (!IsHostCommandAvailable(id)) return false;
  return commands()[id].run(flag);
}

bool registerHostCommand(int id, std::function<bool(bool)> run) {
  // Registering an id again replaces the handler but keeps its availability flag; a new id starts
  // available.
  commands()[id].run = std::move(run);
  return true;
}

}  // namespace ZenmarAppl
