#pragma once

namespace vzx22 {

// How a command or a process's end went.
enum CommandResult : int {
  Ok = 0,
  UnknownError = 1,
  First = 1,
  Cancel = 2,
  Last = 2,
  StartupError = 3,
  SubProcessStarted = 4,
};

}  // namespace vzx22
