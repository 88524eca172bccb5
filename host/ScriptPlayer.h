#pragma once
// Plays a script of user actions on a host session, one action a line:
//
//   version 24.1            the host's version
//   new [part|assembly|drawing|fragment] [NAME]
//   open FILE               a document file (the working folder first, then
//                           the work folder, then the script's folder; one
//                           found in none names all three)
//   save FILE               the active document, into the work folder
//   close                   the active document
//   load [FILE]             the module (by default the one beside the program)
//   unload                  the module
//   run ID                  a command of the module, as its menu item would
//   state ID                asks the module for a command's state and prints it
//   menu                    prints the module's menu
//   show storage [NAME]     prints the active document's stored texts
//   show tree               prints the active document's folders and objects,
//                           with the element objects of each folder object,
//                           the kind of each object's record (layup, ply,
//                           core, zone, ...) and each layup's darts and regions
//   show record NAME        prints the stored record of the object named NAME
//   analyse point NAME      prints, at the point named NAME, each layup's
//                           elements there and their summed thickness, and
//                           the plies by material and angle
//   make KIND NAME          a new object in the active document's work part
//                           (a NAME may hold spaces, here and wherever a
//                           name ends the step or comes before numbers, and
//                           may be written in quotes: "Roll start")
//                           (KIND: point, lcs, curve, spline, contour, plane,
//                           face, body)
//   make point NAME X Y Z   a point at (X, Y, Z)
//   make plane NAME X Y Z NX NY NZ
//                           a plane through (X, Y, Z) across (NX, NY, NZ)
//   make lcs NAME X Y Z ZX ZY ZZ XX XY XZ
//                           a coordinate system at (X, Y, Z), its z axis
//                           along (ZX, ZY, ZZ), its x axis along (XX, XY, XZ)
//   current cs NAME|none    makes the coordinate system named NAME the
//                           user's current one in the active document (the
//                           exports write their coordinates in it); none:
//                           the part's own
//   part sag MM             the tessellation sag of the active document's work
//                           part: how closely previews, rebuilds and checks
//                           follow its curved faces
//   bind point POINT on OBJECT
//                           makes the point named POINT a point on the face
//                           of OBJECT nearest to it, at that face's (u, v):
//                           it follows the face whenever the face changes
//   face radius FACE R OBJECT
//                           gives the cylinder or sphere face named FACE of
//                           OBJECT the radius R mm; points on it follow
//   activate NAME           makes another open document (by its name) the
//                           active one
//   draw table|line         draws a table or a line into the active drawing
//
// The user's side of the process running on the active document:
//   pick NAME               picks the object named NAME (the rest of the line)
//   pick component NAME     picks the part of the open document named NAME,
//                           as a component of an assembly is picked
//   group NAME...           picks several objects at once (a name with
//                           spaces in quotes)
// A control (ID) is its id or its caption, in quotes when it holds spaces;
// a caption two controls on show carry is refused, naming their ids.
//   set ID VALUE            enters VALUE into control ID (a number, a text,
//                           "on"/"off", "U V", "ROW COLUMN TEXT" for a grid
//                           cell, as the control takes it); a VALUE wholly in
//                           quotes is the text inside them ("" an empty one)
//   command ID [N]          presses in control ID: 0 or field (default) the
//                           field, 2 or delete its delete button (a picked
//                           object goes), or one of its buttons by id or
//                           caption (show panel lists the captions)
//   check ID ROW [off]      checks (or unchecks) a row of a list
//   select ID ROW [off]     selects (or unselects) a row of a list or grid
//   edited ID ROW           ends the in-place edit of a row
//   press N                 a panel button: 1 Enter, 2 Esc, 8 help, 9 copy
//                           properties, or another number
//   enter                   Enter
//   esc [cancel]            Esc; "cancel" also sets the error code -4
//   drag X Y Z X Y Z        drags the hot point at the first point to the second
//   click X Y Z             clicks the preview at the point, seen from above
//   hover NAME              the cursor passes over the object named NAME
//   browse ID FILE          the file-name control ID takes FILE of the work
//                           folder, as its file chooser gives it
//   show info               prints the process's information window
//   answer NAME             answers the next sub-process with an object
//                           (NAME: the rest of the line)
//   answer new KIND NAME    ... with a new object of a KIND as for make
//   answer none             ... cancels it
//   undo                    undoes the active document's last undo step
//   copyprops pick|end      what the host's copy-properties operation does:
//                           start its copy-properties pick, or end the process
//   requested on|off        whether the host runs the commands the library
//                           asks for after its process ended (on)
//   show curves             prints the part's plain curves: name, points, length
//   show panel              prints the running process's panel with its state
//   show preview            prints the active document's preview objects
//   render preview FILE [X Y Z [PIXELS]]
//                           draws the active document's preview objects into
//                           a PNG in the work folder, seen along (X, Y, Z)
//   show drawing            prints the active drawing's or fragment's sheets
//                           and objects, one a line
//   render drawing FILE [PIXELS]
//                           draws the active drawing or fragment into a PNG
//                           in the work folder
//   show table              prints the tables of the active drawing, row by
//                           row, with the samples their cells hold
//   show properties NAME    prints the module's property page of the object
//                           named NAME: its rows, values and state
//   property NAME ROW VALUE enters VALUE in row ROW (a property id) of that
//                           page and applies it ("on"/"off" for a check row);
//                           a NAME with spaces is written in quotes
//
// The structure navigator, when the module has opened it:
//   show navigator          prints its columns, rows, enabled buttons and
//                           selection summary
//   navigator button NAME   presses its button pb_NAME (add_lay, add_ply,
//                           edit, ok, cancel ...)
//   navigator select ROW... selects rows (numbered as "show navigator" prints)
//   navigator esc|enter     the key on the dialog
//   navigator screenshot FILE  saves a PNG of the dialog into the work folder
//
// Answers to the host's dialogs, given ahead of the step that opens them:
//   reply yes|no|ok|cancel  the button pressed in the next message box (an
//                           unanswered box takes its first button)
//   choose FOLDER|.|cancel  the next folder chooser's choice: a folder of the
//                           work folder, the work folder itself, or none (an
//                           unanswered chooser is cancelled)
//   clock TIME              stops the host's clock at YYYY-MM-DDTHH:MM:SS
//   show file NAME          prints a file of the work folder
// The settings dialog, which command 16 opens modally (a command that opens
// a modal dialog plays the steps after its "run" inside the dialog, until
// the dialog closes; a script that ends with it open fails):
//   show settings           prints its sections, the chosen one, the rows on
//                           show with their values (refused ones marked) and
//                           whether apply is enabled
//   settings section NAME   chooses the section of that name in its tree
//   settings search TEXT    types TEXT into its search field (none: empties it)
//   settings set ID VALUE   enters VALUE in the row ID on show (a text, a
//                           number, on/off for a check box, an item's text for
//                           a list); a VALUE wholly in quotes is the text
//                           inside them ("" an empty one)
//   settings click ID       clicks the row ID (its caption link)
//   settings ok|cancel|help presses the button; settings esc: Escape
//   settings screenshot FILE  saves a PNG of the dialog into the work folder
//   file PATH|none          the answer to the next file chooser: a file, or
//                           a cancelled chooser
//
//   expect KIND [ID]        fails unless the last step added a journal
//                           entry of that kind (and id); KIND is one of the
//                           journal's kinds (message, balloon, pick, ...)
//   expect no KIND [ID]     fails if it did
//   expect refused [KIND]   fails unless the last step was refused (a pick
//                           refused, Enter disabled, no process running ...)
//
// Blank lines and lines starting with # are skipped. Every journal entry is
// printed as it happens.
//
// The player stops at the first step that failed or took no effect, and
// says which line it was, the step and why: a verb it does not know, words
// it cannot read, an object or file that is not there, or a step after
// which the journal shows a refused action or an error message. A step
// meant to be refused or to end in an error message says so with the
// `expect` steps that follow it (`expect refused`, `expect message ID`).
//
// The verbs are a table (ScriptVerbs.h); each area adds its own entries.
#include "HostSession.h"
#include "ScriptVerbs.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zenmar {

class ScriptPlayer {
public:
  ScriptPlayer(Session& session, std::wostream& out, std::filesystem::path workFolder);
  // Plays the file; false when it cannot be read, holds no step, or a step
  // failed or took no effect (printed with its line).
  bool play(const std::filesystem::path& script);
  // Plays one step; false when it failed or took no effect. A refused
  // action or an error message is held until the next step that is no
  // `expect`, or the end of the script (finish), so that `expect` can
  // accept it.
  bool step(const std::wstring& line, int number = 0);
  // Ends a script: false when the last step's refusal was not expected.
  bool finish();
  // Plays the script's next steps inside the modal dialog on show, until
  // it closes; a failed step, or the end of the script, closes it.
  void playInsideModal();
  // Which step failed and why, "line N: STEP: WHY" (empty when none did).
  const std::wstring& failure() const { return m_failure; }

  Session& session() const { return m_session; }
  // Where the player prints; what the journal's printer holds back (a run
  // of alike entries it tells as one line) is printed first.
  std::wostream& out() const;
  // The printer of the journal holds back runs of alike entries; the player
  // calls `flush` before it prints anything itself.
  void setJournalFlush(std::function<void()> flush) { m_flush = std::move(flush); }
  const std::filesystem::path& workFolder() const { return m_workFolder; }
  const std::filesystem::path& scriptFolder() const { return m_scriptFolder; }

private:
  // Records the failure of the step at `number`; answers false.
  bool fail(int number, const std::wstring& step, const std::wstring& why);
  bool expect(Step& step);
  // Plays the next step of the script; false when it failed.
  bool playNext();
  // `step` without what ends a step played from the top.
  bool playStep(const std::wstring& line, int number);
  // The refusals and error messages the last step left in the journal,
  // until an `expect` accepts them.
  bool unexpectedRefusal();

  Session& m_session;
  std::wostream& m_out;
  std::filesystem::path m_workFolder;
  std::filesystem::path m_scriptFolder;
  std::wstring m_failure;
  std::vector<std::pair<int, std::wstring>> m_steps;  // line number and step
  std::size_t m_next = 0;
  int m_depth = 0;  // steps being played: more than one inside a dialog's loop
  bool m_stopped = false;
  std::size_t m_lastStepStart = 0;
  std::wstring m_lastStep;
  int m_lastNumber = 0;
  std::vector<std::size_t> m_pending;  // journal entries of the last step
  std::function<void()> m_flush;
};

}  // namespace zenmar
