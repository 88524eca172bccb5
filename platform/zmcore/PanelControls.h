#pragma once
// The host's side of the property panel's controls: the state a control
// keeps for the host to read back and show, and the controls the panel
// builder makes.
#include "PropertyControls.h"
#include "ZmCoreExport.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zmapi {

namespace host {

// An additional button of a field, as the host shows it.
struct AdditionalButton {
  int id = 0;
  int icon = 0;
  std::wstring tips;
  std::wstring font;
  bool checkButton = false;
  int iconOff = 0;  // a check button's icon while not pressed
  bool pressed = false;
  bool enabled = true;
  bool visible = true;
};

// The host's side of every control: the state all kinds share, the panel
// tree it sits in, and what the user does to it.
class ZMCORE_EXPORT PanelControl {
public:
  PanelControl(const PanelControl&) = delete;
  PanelControl& operator=(const PanelControl&) = delete;
  virtual ~PanelControl();

  ControlTypeEnum kind() const { return m_kind; }
  int id() const { return m_id; }
  void setId(int id) { m_id = id; }
  bool enabled() const { return m_enabled; }
  bool visible() const { return m_visible; }
  const std::wstring& caption() const { return m_caption; }
  void setCaption(std::wstring caption) { m_caption = std::move(caption); }
  const std::vector<AdditionalButton>& additionalButtons() const { return m_buttons; }
  const AdditionalButton* additionalButton(int id) const;
  AdditionalButton* additionalButton(int id);

  // The control as an interface (the panel tree holds these).
  virtual SmartPtr<IPropertyControl> control() = 0;
  // The value shown, in one line; empty for controls without one.
  std::wstring describeValue() const;
  // Appends the value shown to `line`; nothing for controls without one.
  virtual void appendValue(std::wstring& line) const = 0;
  // Enters the control's value as the user types it; false with `error`
  // filled when the control is out of reach (hidden, disabled, read-only)
  // or the text does not fit it.
  bool enterText(const std::wstring& text, std::wstring& error);
  // Shown: visible, and so is every tab or group around it.
  bool isShown() const;
  // The state line `show panel` prints: kind, id, caption, flags, value.
  std::wstring describe() const;
  // Appends that line to `line`.
  void appendDescription(std::wstring& line) const;
  // Appends the settings switched on, in words.
  void appendSettings(std::wstring& line) const;

  // The tree: tabs and groups hold controls in creation order.
  PanelControl* parent() const { return m_parent; }
  const std::vector<SmartPtr<IPropertyControl>>& children() const { return m_children; }
  void addChild(PanelControl& child);
  // Flags given when a tab or group is made.
  void setFlags(bool first, bool second) {
    m_flags = {first, second};
    m_hasFlags = true;
  }

protected:
  explicit PanelControl(ControlTypeEnum kind) : m_kind(kind) {}
  // What enterText does once the control is in reach.
  virtual bool acceptText(const std::wstring& text, std::wstring& error);

  ControlTypeEnum m_kind;
  int m_id = 0;
  bool m_enabled = true, m_visible = true, m_readOnly = false, m_active = false, m_warning = false;
  std::wstring m_caption, m_tips;
  std::vector<std::pair<int, int>> m_settings;
  std::vector<AdditionalButton> m_buttons;
  bool m_hasFlags = false;
  std::array<bool, 2> m_flags{};
  PanelControl* m_parent = nullptr;
  std::vector<SmartPtr<IPropertyControl>> m_children;
};

// The host side of a control handle; null for a control of another host.
ZMCORE_EXPORT PanelControl* panelControlOf(const SmartPtr<IPropertyControl>& control);

// Makes a control of `kind`; empty for a kind this host cannot make.
// `variant` is the list type of an edit list and the button type of a
// multi button.
ZMCORE_EXPORT SmartPtr<IPropertyControl> makeControl(ControlTypeEnum kind, int variant = 0);

// The name of a kind as `show panel` prints it.
ZMCORE_EXPORT std::wstring controlKindName(ControlTypeEnum kind);

// The owner of a tool bar (the list or grid its presses go to), or empty.
ZMCORE_EXPORT SmartPtr<IPropertyControl> toolBarOwner(const SmartPtr<IPropertyToolBar>& toolBar);

}  // namespace host

}  // namespace zmapi
