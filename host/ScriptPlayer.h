#pragma once
// Plays a script of user actions on a host session, one action a line:
//
//   version 24.1            the host's version
//   new [part|assembly|drawing|fragment] [NAME]
//   open FILE               a document file (the work folder first, then the script's folder)
//   save FILE               the active document, into the work folder
//   close                   the active document
//   load [FILE]             the module (by default the one beside the program)
//   unload                  the module
//   run ID                  a command of the module, as its menu item would
//   state ID                asks the module for a command's state and prints it
//   menu                    prints the module's menu
//   show storage [NAME]     prints the active document's stored texts
//   show tree               prints the active document's folders and objects
//   expect KIND [ID]        fails unless the last action added a journal
//                           entry of that kind (and id)
//   expect no KIND [ID]     fails if it did
//
// Blank lines and lines starting with # are skipped. Every journal entry is
// printed as it happens.
#include "HostSession.h"

#include <filesystem>
#include <iosfwd>
#include <string>

namespace zenmar {

class ScriptPlayer {
public:
  ScriptPlayer(Session& session, std::wostream& out, std::filesystem::path workFolder);
  // Plays the file; false when it cannot be read or a step fails.
  bool play(const std::filesystem::path& script);
  // Plays one line; false when the step fails.
  bool step(const std::wstring& line);

private:
  bool fail(const std::wstring& why);
  std::filesystem::path findInput(const std::wstring& name) const;
  void showTree();
  void showStorage(const std::wstring& name);

  Session& m_session;
  std::wostream& m_out;
  std::filesystem::path m_workFolder;
  std::filesystem::path m_scriptFolder;
  std::size_t m_stepStart = 0;
  std::size_t m_lastStepStart = 0;
};

}  // namespace zenmar
