#pragma once
// The user's side of the host, shared by the command-line host and the
// tests: documents to open, make, save and close, the module to load
// through its entry points, commands to run by id, and the host's settings
// (version, applications folder), and the user's side of a running
// property-panel process: picks, panel values, rows, buttons, Enter and Esc,
// answers to sub-processes, undo. Every effect lands in the host's journal.
#include "Drawing.h"
#include "Host.h"
#include "ProcessHost.h"
#include "PropertyParam.h"
#include "Undo3DHelper.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zenmar {

// Makes the host's icon fonts (the "fonts" folder beside the program) known
// to the Qt application, as the host does before any dialog draws; call it
// once the Qt application exists.
void registerHostIconFonts();

// The host's record of a loaded library: the handlers it set, by place.
class LibraryActions final : public zmapi::IZenmarLibraryActions {
public:
  void SetRunCommand(zmapi::RunCommandFunc f) override;
  void SetLibCommandState(zmapi::CommandStateFunc f) override;
  void SetLibraryIdle(std::function<void()> f) override;
  void SetLibraryPropertiesObject(zmapi::PropertiesObjectFunc f) override;
  void SetLibraryBeforeUnload(std::function<void()> f) override;
  void SetLibraryAfterLoad(std::function<void()> f) override;
  void SetGetMenuId(zmapi::MenuIdFunc f) override;

  zmapi::RunCommandFunc runCommand;
  zmapi::CommandStateFunc commandState;
  zmapi::MenuIdFunc menuId;
  zmapi::PropertiesObjectFunc propertiesObject;
};

class Session {
public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  zmapi::host::Application& app() { return *m_app; }
  zmapi::host::Journal& journal();
  // The session the host's own commands (the report table) work for: the
  // latest one made that is still alive; null when there is none.
  static Session* current();
  // The handlers of the loaded module; a program that links the module in
  // (a bench) sets them here as LoadZenmarLibrary would.
  LibraryActions& libraryActions() { return m_actions; }

  // Loads the module file and calls its LoadZenmarLibrary; false (with a
  // message in the journal) when the file or its entry points are missing.
  bool loadModule(const std::filesystem::path& path);
  // Calls UnloadZenmarLibrary and unloads the file.
  void unloadModule();
  bool moduleLoaded() const { return m_handle != nullptr; }
  // The module file next to the running program.
  static std::filesystem::path defaultModulePath();

  // What the host asks the loaded module; false when it has no such handler.
  bool runCommand(unsigned id);
  bool commandState(int id, bool& enable, int& checked, std::wstring& reason);
  int menuId();
  // The items of the loaded module's menu, by id, with their texts; empty
  // when no module is loaded.
  std::vector<std::pair<unsigned, std::wstring>> menuItems() const;
  // The loaded module's text of resource `id` (a button's caption when it
  // shows an icon); empty when it has none or no module is loaded.
  std::wstring moduleText(int id) const;
  // The loaded module's property page of `object`, as the host's panel asks
  // for it when the object is selected: the object becomes the active
  // document's selection and the callback registered at place 4 is asked.
  // Empty when the module gives no page (or none is loaded); releasing the
  // handle is the host's release of the page.
  zmapi::SmartPtr<zmapi::ILibraryPropertiesObject> propertiesOf(const zmapi::IModelObjectPtr& object);
  // The rows of a page, one line each: id, caption, value and state.
  static std::vector<std::wstring> pageLines(zmapi::ILibraryPropertiesObject& page);
  // The row `propertyId` of a page with its value, as the panel shows it;
  // false when the page has no such row or nothing in it.
  static bool readProperty(zmapi::ILibraryPropertiesObject& page, int propertyId, zmapi::PropertyParam& row);
  // Enters `value` in the row `propertyId` of the page and applies it as
  // the panel does; what the page answered (1: applied).
  static int applyProperty(zmapi::ILibraryPropertiesObject& page, int propertyId, const std::wstring& value);

  zmapi::host::Document* newDocument(zmapi::DocumentTypeEnum type, const std::wstring& name = L"");
  zmapi::host::Document* openDocument(const std::filesystem::path& path);
  bool saveDocument(const std::filesystem::path& path);
  void closeDocument();
  zmapi::host::Document* activeDocument() const { return m_app->activeDocument(); }

  void setVersion(int major, int minor) { m_app->setVersion(major, minor); }

  // The process machinery, once the module (and with it the framework) is
  // loaded; null before.
  zmapi::host::ProcessHost* processes() const { return zmapi::host::processHost(); }
  // The first object of the active document with that name, or empty.
  zmapi::IModelObjectPtr findObject(const std::wstring& name) const;
  // A new object of `type` named `name` in the active document's work part,
  // placed by `geometry` when given, in one undo step.
  // `answering`: the object answers the running process's own request (its
  // subprocess), and joins the process's step.
  zmapi::IModelObjectPtr makeObject(int type, const std::wstring& name,
                                    const zmapi::host::Geometry* geometry = nullptr, bool answering = false);
  // An undo step of the user's own change of the active document (an
  // object made, a face edited, a point bound); null without a part
  // document. Made beside a command that runs, it is a step of its own,
  // before the command's: the command's Esc keeps it and undoing the
  // command's step leaves it. Only a change of an object the command has
  // changed already cannot be parted from it, and joins its step.
  std::unique_ptr<Undo3DHelper> userStep() const;
  // Draws an object of a drawing-object type (a table, a line) into the
  // active 2D document, as the user's drawing command does, and tells the
  // watchers; empty when the active document is no drawing.
  zmapi::IDrawingObjectPtr drawObject(int type);
  // Makes the open document of that name the active one; false when none
  // has the name.
  bool activateDocument(const std::wstring& name);

  // The user's side of the process running on the active document. Each
  // answers false (the journal says why) when the action cannot be done;
  // otherwise what the process answered. After each, the commands the
  // library asked the host to run once its process ended are run, when no
  // process runs any more.
  bool pick(const std::wstring& name);
  // Picks an object found otherwise (a part of another open document, as a
  // component is picked in an assembly).
  bool pickObject(const zmapi::IModelObjectPtr& object);
  bool groupPick(const std::vector<std::wstring>& names);
  bool setControl(int controlId, const std::wstring& value);
  bool controlCommand(int controlId, int command);
  bool checkRow(int controlId, int row, bool check);
  bool selectRow(int controlId, int row, bool select);
  bool endEditRow(int controlId, int row);
  bool pressButton(int buttonId);
  bool enter();
  // Esc; `cancelCode` also sets the application's error code to -4.
  bool escape(bool cancelCode = false);
  bool dragHotPoint(const MbCartPoint3D& from, const MbCartPoint3D& to);
  // A click on the view at `point`, looking down the z axis onto it, with
  // nothing of the model under the cursor (a click on the preview).
  bool click(const MbCartPoint3D& point);
  // Answers the next sub-process with an object (empty: cancelled).
  void answerSubProcess(const zmapi::IModelObjectPtr& object);
  // Undoes the active document's last undo step, or redoes the last step
  // undone.
  bool undo();
  bool redo();
  // What the host's event loop does between two user actions: delivers what
  // windows and libraries posted for later (a dialog's refill after a
  // change). Every user action here ends with it.
  void runPostedEvents();
  // What the event loop does once back at its top: deletes what Qt was asked
  // to delete later (an item's editor closed, a window closed). A host with
  // no event loop of its own calls it only with no event, dialog loop or
  // widget of Qt's under way on the stack; until then they are kept, and
  // every delivery of posted events goes through them again.
  void deleteLaterObjects();
  // Whether the host runs the commands a library asks for after its process
  // (on by default).
  void setRunRequestedCommands(bool on) { m_runRequested = on; }
  // The panel of the running process, and the preview objects of the active
  // document, one line each.
  std::vector<std::wstring> panelLines() const;
  std::vector<std::wstring> previewLines() const;

private:
  bool undoOrRedo(bool redo);
  // Runs the commands the library asked for once no process runs.
  void runRequestedCommands();
  // Starts the scan for requests after what the journal holds now.
  void markRequests();
  template <class F>
  bool userAction(F action);

  zmapi::SmartPtr<zmapi::host::Application> m_app;
  LibraryActions m_actions;
  void* m_handle = nullptr;
  // The loaded library's name, as the library manager's events name it.
  std::wstring m_libraryName;
  void (*m_unload)() = nullptr;
  bool m_runRequested = true;
  std::size_t m_requestScan = 0;
};

}  // namespace zenmar
