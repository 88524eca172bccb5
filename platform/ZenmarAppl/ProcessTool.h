#pragma once
// The panel builder of a process: it makes the process's tabs, groups and
// controls in call order at the current tab or group, registers them under
// their resource ids and finds them again by id. The panel exists (isInit)
// while the host process runs; the controls stay readable after it ended.
#include "Manipulator3DHelper.h"
#include "Process.h"
#include "PropertyControls.h"
#include "ResourceLoader.h"
#include "ZenmarApplExport.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZENMARAPPL_EXPORT ProcessTool {
public:
  // Captions and tips are the texts of the library behind `module`.
  explicit ProcessTool(ResourceModuleHandle module = nullptr);
  ProcessTool(const ProcessTool&) = delete;
  ProcessTool& operator=(const ProcessTool&) = delete;
  ~ProcessTool();

  // True while the panel is shown (the host process runs).
  bool isInit() const { return static_cast<bool>(m_process); }

  // A tab at the top of the panel; it becomes the place of what follows.
  zmapi::IPropertyControlPtr createTab(int id, bool first, bool second);
  // A group in the current tab or group; what follows goes into it until
  // endPropertyGroup.
  zmapi::IPropertyControlPtr beginPropertyGroup(int id, bool expanded);
  void endPropertyGroup();

  zmapi::SmartPtr<zmapi::IPropertyList> createStringList();
  zmapi::SmartPtr<zmapi::IPropertyEditList> createEditList(zmapi::EditListTypeEnum type = zmapi::zmEditList);
  // An edit of `kind` (a number, text, object-field or parameter-pair edit);
  // empty for a kind that is no edit.
  zmapi::IPropertyControlPtr createEdit(zmapi::ControlTypeEnum kind, bool flag, int option);
  zmapi::SmartPtr<zmapi::IPropertyEdit> createEditReal(double minValue, double maxValue);
  // A control of any kind this host makes; empty (and nothing made) for
  // another kind.
  zmapi::IPropertyControlPtr createControl(zmapi::ControlTypeEnum kind);
  zmapi::SmartPtr<zmapi::IPropertyGrid> createPropertyGrid();
  zmapi::SmartPtr<zmapi::IPropertyCheckBox> createCheckBox(bool checked, bool flag);
  zmapi::SmartPtr<zmapi::IPropertyColor> createPropertyColor();
  zmapi::SmartPtr<zmapi::IPropertyColor> createColor() { return createPropertyColor(); }
  zmapi::SmartPtr<zmapi::IPropertyMultiButton> createMultiButton(zmapi::ButtonTypeEnum type, bool flag);
  zmapi::SmartPtr<zmapi::IPropertyLinkButton> createLinkButton(const std::wstring& text);

  // A button of a multi button; `text` is its text or its icon font.
  bool addButton(const zmapi::SmartPtr<zmapi::IPropertyMultiButton>& group, int id, int icon,
                 const std::wstring& text, bool checked, bool enabled);
  // A button beside a field: its id goes to the process's OnControlCommand.
  // The tip is the text of `tipId`; `fontOrText` is kept as the button's font.
  bool addAdditionalButton(const zmapi::IPropertyControlPtr& control, int buttonId, int icon, int tipId,
                           const std::wstring& fontOrText);
  // A two-state button beside a field, with its icons when pressed and not.
  bool addAdditionCheckButton(const zmapi::IPropertyControlPtr& control, int buttonId, int iconOn, int iconOff,
                              int option, int tipId);
  bool addButtonToolBar(const zmapi::SmartPtr<zmapi::IPropertyToolBar>& toolBar, int id, int position, int icon,
                        int tipId);
  void setPredefineNumber(const zmapi::SmartPtr<zmapi::IPropertyEdit>& edit, const std::vector<double>& numbers);

  // The manipulator `id` on the host process's 3D side; the same helper for
  // the same id. Without a running host process the helper is made but not
  // the manipulator.
  std::shared_ptr<Manipulator3DHelper> CreateManipulator(int id);
  // The manipulator made last, or null.
  std::shared_ptr<Manipulator3DHelper> getManipulator() const;
  std::shared_ptr<Manipulator3DHelper> getManipulator(int id) const;

  // Registers a control under `id`; an id registered again names the newer
  // control. False for an empty control.
  bool initPropertyControl(const zmapi::IPropertyControlPtr& control, int id, bool withCaption);
  // The control, tab or group of that id, or empty.
  zmapi::IPropertyControlPtr getPropertyControl(int id) const;
  template <class I>
  zmapi::SmartPtr<I> getControl(int id) const {
    return zmapi::SmartPtr<I>(getPropertyControl(id));
  }
  void setControlVisible(int id, bool visible);
  void setVisibleTab(int id, bool visible);
  void setControlEnable(int id, bool enable);

  // The host side.
  void attach(const zmapi::IProcessPtr& process);
  void detach();
  const zmapi::IProcessPtr& getProcess() const { return m_process; }
  ResourceModuleHandle module() const { return m_module; }
  // Tabs and the controls outside any tab, in creation order.
  const std::vector<zmapi::IPropertyControlPtr>& roots() const { return m_roots; }
  // Every control in creation order (tabs and groups included).
  const std::vector<zmapi::IPropertyControlPtr>& controls() const { return m_all; }
  // The panel, one line per control, indented by depth, then the manipulators.
  std::vector<std::wstring> describe() const;
  // Appends those lines to `lines`.
  void describe(std::vector<std::wstring>& lines) const;
  // Drops every control (a panel built anew).
  void clear();

private:
  zmapi::IPropertyControlPtr place(zmapi::IPropertyControlPtr control);
  const std::wstring& text(int id) const;

  ResourceModuleHandle m_module;
  zmapi::IProcessPtr m_process;
  std::vector<zmapi::IPropertyControlPtr> m_roots;
  std::vector<zmapi::IPropertyControlPtr> m_all;
  std::vector<zmapi::IPropertyControlPtr> m_places;  // the current tab, then open groups
  // By id, in the order of the ids: a panel's few tens of controls are
  // found by a binary search, without a block for each.
  std::vector<std::pair<int, zmapi::IPropertyControlPtr>> m_byId;
  std::vector<std::shared_ptr<Manipulator3DHelper>> m_manipulators;
};
