/*
 * Implements property-panel controls as in-memory state: makeControl picks the class for a kind,
 * and each class joins a published interface to the shared PanelControl base. Program code sets
 * values through the interface's setters, while user input goes through enterText, which checks
 * that the control is shown, enabled and writable before the class's acceptText stores the text or
 * explains the refusal. Parents hold references to their children, and children point back with
 * raw pointers that the parent clears when it dies. describe joins kind, id, caption, value and
 * settings into one line of text.
 */
#include "PanelControls.h"
#include "PropertyControls.h"

#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <fmt/format.h>
#include <fmt/xchar.h>
#include <map>
#include <sstream>
#include <type_traits>

namespace zmapi::host {

namespace {

// Answered by the host's controls only; the interfaces number far below.
constexpr Iid kPanelControlIid = 0x7F000001;

std::wstring number(double value) {
  return numberText(value);
}

// A field's limits as the designer reads them: the largest value a field
// holds (or more) is no limit at all.
std::wstring rangeText(double low, double high) {
  // A bound at or beyond this constant counts as open. So 0 to 4294967295 reads "0 or more",
  // -4294967295 to 10 reads "10 or less", and -5 to 5 shows both ends.
  constexpr double kNoLimit = 4294967295.0;
  const bool noLow = low <= -kNoLimit, noHigh = high >= kNoLimit;
  if (noLow && noHigh) return L"any number";
  if (noHigh) return number(low) + L" or more";
  if (noLow) return number(high) + L" or less";
  return number(low) + L" to " + number(high);
}

std::wstring quoted(const std::wstring& text) {
  return L"\"" + text + L"\"";
}

// Appends the number to `line` in decimal, as fmt writes it.
template <class Integer>
void appendNumber(std::wstring& line, Integer value) {
  // Widened in place: appending the narrow digits as a range would make a
  // wide string of them first.
  const fmt::format_int digits(value);
  // The old length marks where the digits go: the string grows by exactly their number and they
  // are copied in behind the text already there.
  const std::size_t at = line.size();
  line.resize(at + digits.size());
  std::copy(digits.data(), digits.data() + digits.size(), line.begin() + static_cast<std::ptrdiff_t>(at));
}

// Appends what a button shows after its id: `onWord` when it is on, then
// whether it is disabled or hidden.
void appendButtonStates(std::wstring& line, bool on, const wchar_t* onWord, bool enabled, bool visible) {
  // Each word brings its own leading blank, so a button that is off, enabled and visible adds
  // nothing to the line.
  if (on) line += onWord;
  if (!enabled) line += L" disabled";
  if (!visible) line += L" hidden";
}

// Appends `text` in quotes to `line`.
void appendQuoted(std::wstring& line, const std::wstring& text) {
  line.append(1, L'"').append(text).append(1, L'"');
}

// Takes the text only when wcstod consumes it to the last character, so "12mm" and "3 " are
// refused while leading blanks pass. Overflow such as "1e999" gives infinity and is refused by the
// finite test. `value` is written on success only, which lets callers pass a member directly. The
// decimal point follows the C locale in force.
bool parseDouble(const std::wstring& text, double& value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  double v = std::wcstod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Goes through a double, so "3.0" and "1e3" count as whole numbers and "2.5" does not. The
// magnitude test comes before the cast because converting a double outside the range of int is
// undefined; it leaves -2147483647 to 2147483647.
bool parseInt(const std::wstring& text, int& value) {
  double v = 0;
  if (!parseDouble(text, v) || v != std::floor(v) || std::fabs(v) > 2147483647.0) return false;
  value = static_cast<int>(v);
  return true;
}

// The words are compared exactly, so "On" or "TRUE" is refused. The comma in each return stores
// the value first and then answers true; a refusal leaves `value` alone.
bool parseBool(const std::wstring& text, bool& value) {
  if (text == L"on" || text == L"true" || text == L"1" || text == L"yes") return value = true, true;
  if (text == L"off" || text == L"false" || text == L"0" || text == L"no") return value = false, true;
  return false;
}

bool parseColor(const std::wstring& text, COLORREF& color) {
  // At least one character must follow the prefix. "0x0000FF" is read in base 16 from its third
  // character and gives 255; a bare "0x" falls through to the decimal branch, where parseDouble
  // refuses it because the x is left over.
  if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    wchar_t* end = nullptr;
    unsigned long v = std::wcstoul(text.c_str() + 2, &end, 16);
    if (end != text.c_str() + text.size() || v > 0xFFFFFFFFul) return false;
    color = static_cast<COLORREF>(v);
    return true;
  }
  // Without the prefix the colour is an ordinary number, so "255" names the same colour as
  // "0x0000FF". Sign, size and fraction are tested before the cast, which would be undefined for a
  // value that does not fit.
  double v = 0;
  if (!parseDouble(text, v) || v < 0 || v > 4294967295.0 || v != std::floor(v)) return false;
  color = static_cast<COLORREF>(v);
  return true;
}

// The numbers of a text, separated by blanks; false when any is not one.
bool parseNumbers(const std::wstring& text, std::vector<double>& numbers) {
  // Numbers are appended as they are read, so after a refusal the vector may hold the ones before
  // the bad word. A blank text succeeds with no numbers, which is why callers check the count as
  // well.
  std::wistringstream in(text);
  std::wstring word;
  while (in >> word) {
    double v = 0;
    if (!parseDouble(word, v)) return false;
    numbers.push_back(v);
  }
  return true;
}

// Refuses -1, the value lists use for "no current row", and refuses every index of an empty list.
// The sign is tested before the cast to the unsigned type.
bool validIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The item of a list of buttons with that id, or null.
template <class Items>
auto findById(Items& items, int id) -> decltype(&items.front()) {
  // The return type follows the constness of the list, so a const list gives a pointer to const.
  // The pointer leads into the container and is good only until an item is added or removed. The
  // first match wins; the methods that add buttons refuse an id already present.
  for (auto& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

// Sets one field of the item with that id; false, with nothing set, when no
// item has the id.
template <auto Field, class Items, class Value>
bool setField(Items& items, int id, const Value& value) {
  // Field is a pointer to member fixed at compile time, so one template serves the setters for
  // tip, pressed, enabled and visible.
  auto* item = findById(items, id);
  if (item) item->*Field = value;
  return item != nullptr;
}

// One field of the item with that id; `none` when no item has the id.
template <auto Field, class Items, class Value>
Value fieldOf(const Items& items, int id, Value none) {
  // The result type is deduced from `none`, not from the field. GetButtonTip therefore passes an
  // empty std::wstring and not a literal, which would make the result a pointer.
  const auto* item = findById(items, id);
  return item ? item->*Field : none;
}

template <class Items>
std::vector<int> idsOf(const Items& items) {
  // The ids come out in the order the buttons were added.
  std::vector<int> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

std::wstring colorText(COLORREF color) {
  // Pads to six hexadecimal digits, so 255 becomes 0x0000FF, a form parseColor reads back. A
  // larger value is written with all its digits.
  return fmt::format(L"0x{:06X}", color);
}

template <class T>
std::wstring joined(const std::vector<T>& items, std::wstring (*text)(const T&)) {
  std::wstring line;
  for (const T& item : items) {
    if (!line.empty()) line += L", ";
    line += text(item);
  }
  return line;
}

std::wstring doubleItem(const double& v) {
  return number(v);
}

// The interface side of a control: the operations every kind shares, kept
// in the host state of PanelControl.
template <class I>
class ControlImpl : public Object<I>, public PanelControl {
public:
  // The host's own side is reached by an identifier no interface uses:
  // asked at every control the panel makes or shows, a cast across the two
  // bases costs a walk of the class tree.
  void* QueryInterface(Iid iid) override {
    // The private identifier is answered here and everything else goes to the published
    // interface's own lookup. A reference is taken as for any interface handed out, and
    // panelControlOf gives it back. The pointer must be cast to PanelControl* before it becomes
    // void*, because the caller casts it back to that type and the two bases lie at different
    // addresses.
    if (iid != kPanelControlIid) return Object<I>::QueryInterface(iid);
    this->AddRef();
    return static_cast<PanelControl*>(this);
  }

  SmartPtr<IPropertyControl> control() override {
    // The returned handle holds its own reference, so a control stays alive in a parent's child
    // list after the handle that made it is gone.
    return SmartPtr<IPropertyControl>(static_cast<IPropertyControl*>(this));
  }

  int GetId() const override { return m_id; }
  ControlTypeEnum GetControlType() const override { return m_kind; }
  // This setter and the ones below just store state for the getters and the description. They do
  // not block the value setters of the derived classes: visible, enabled and read-only are
  // enforced in enterText, for user input.
  void SetEnable(bool enable) override { m_enabled = enable; }
  bool GetEnable() const override { return m_enabled; }
  void SetVisible(bool visible) override { m_visible = visible; }
  bool GetVisible() const override { return m_visible; }
  void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
  bool GetReadOnly() const override { return m_readOnly; }
  void SetActive(bool active) override { m_active = active; }
  bool GetActive() const override { return m_active; }
  void SetCaption(const std::wstring& caption) override { m_caption = caption; }
  std::wstring GetCaption() const override { return m_caption; }
  void SetTips(const std::wstring& tips) override { m_tips = tips; }
  std::wstring GetTips() const override { return m_tips; }
  void SetWarning(bool warning) override { m_warning = warning; }
  bool GetWarning() const override { return m_warning; }

  void SetSetting(int index, int value) override {
    // The settings are a short list of index and value pairs searched from the front. Setting an
    // index again replaces its value, so an index occurs at most once.
    for (auto& [i, v] : m_settings)
      if (i == index) {
        v = value;
        return;
      }
    // A list takes a few settings one after another: room for them at once.
    if (m_settings.empty()) m_settings.reserve(4);
    m_settings.emplace_back(index, value);
  }
  int GetSetting(int index) const override {
    for (const auto& [i, v] : m_settings)
      if (i == index) return v;
    // An index that was not set reads as 0, the same as one set to 0.
    return 0;
  }

  bool AddAdditionalButton(int id, int icon, const std::wstring& tips, const std::wstring& font,
                           bool checkButton) override {
    // Ids are unique within one control: a second button with the same id is refused and the first
    // keeps its state.
    if (additionalButton(id)) return false;
    if (m_buttons.empty()) m_buttons.reserve(4);
    m_buttons.push_back({id, icon, tips, font, checkButton, 0, false, true, true});
    return true;
  }
  std::vector<int> GetAdditionalButtonIds() const override { return idsOf(m_buttons); }
  void SetAdditionalButtonPressed(int id, bool pressed) override {
    // An unknown id is ignored without notice, here and in the enable and visible setters.
    setField<&AdditionalButton::pressed>(m_buttons, id, pressed);
  }
  bool GetAdditionalButtonPressed(int id) const override {
    // For an unknown id the answer is false, and likewise for enabled and visible, so a missing
    // button reads as disabled and hidden.
    return fieldOf<&AdditionalButton::pressed>(m_buttons, id, false);
  }
  void SetAdditionalButtonEnable(int id, bool enable) override {
    setField<&AdditionalButton::enabled>(m_buttons, id, enable);
  }
  bool GetAdditionalButtonEnable(int id) const override {
    return fieldOf<&AdditionalButton::enabled>(m_buttons, id, false);
  }
  void SetAdditionalButtonVisible(int id, bool visible) override {
    setField<&AdditionalButton::visible>(m_buttons, id, visible);
  }
  bool GetAdditionalButtonVisible(int id) const override {
    return fieldOf<&AdditionalButton::visible>(m_buttons, id, false);
  }

protected:
  explicit ControlImpl(ControlTypeEnum kind) : PanelControl(kind) {}
};

// Tabs and groups: containers of controls.
class ContainerControl final : public ControlImpl<IPropertyControl> {
public:
  explicit ContainerControl(ControlTypeEnum kind) : ControlImpl(kind) {}
  // Writes nothing, which makes appendDescription drop the " = " it put before the value.
  void appendValue(std::wstring&) const override {}
};

// A drop-down list whose shown text and current row are kept side by side. The text may be one
// that is in no row, and then the row is -1.
class ListControl final : public ControlImpl<IPropertyList> {
public:
  ListControl() : ControlImpl(zmControlStringList) {}
  void ClearList() override {
    // Text and row go with the items; a row number left behind would point into whatever is added
    // next.
    m_items.clear();
    m_value.clear();
    m_current = -1;
  }
  void AddItem(const std::wstring& text) override { m_items.push_back(text); }
  int GetItemCount() const override { return static_cast<int>(m_items.size()); }
  std::wstring GetItem(int index) const override { return validIndex(index, m_items.size()) ? m_items[index] : L""; }
  int IndexOf(const std::wstring& text) const override {
    auto it = std::find(m_items.begin(), m_items.end(), text);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
  }
  // A text shown without a row names the first row of that text.
  void SetValue(const std::wstring& text) override {
    // The row is looked up at this moment. If the text is not in the list yet, the row is -1 and
    // stays so even when AddItem adds that text later, so the items should be filled in before the
    // value is set.
    m_value = text;
    m_current = IndexOf(text);
  }
  std::wstring GetValue() const override { return m_value; }
  // The row is kept beside its text, so that one of two rows of the same
  // text stays the current one.
  bool SetCurrentIndex(int index) override {
    // -1 is a valid request: it clears the shown text along with the row.
    if (index == -1) {
      m_value.clear();
      m_current = -1;
      return true;
    }
    // A bad index changes neither the text nor the row.
    if (!validIndex(index, m_items.size())) return false;
    m_value = m_items[index];
    m_current = index;
    return true;
  }
  int GetCurrentIndex() const override { return m_current; }

  void appendValue(std::wstring& line) const override {
    appendQuoted(line, m_value);
    line.append(L" of [");
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (i) line.append(L", ");
      appendQuoted(line, m_items[i]);
    }
    line.append(L"]");
  }

protected:
  bool acceptText(const std::wstring& text, std::wstring&) override {
    // Any text is taken, including one that matches no row. With rows "A", "B", "A", entering "A"
    // makes row 0 current, while SetCurrentIndex(2) can choose the last one.
    SetValue(text);
    return true;
  }

private:
  std::vector<std::wstring> m_items;
  std::wstring m_value;
  int m_current = -1;
};

class ToolBarControl final : public ControlImpl<IPropertyToolBar> {
public:
  ToolBarControl() : ControlImpl(zmControlToolBar) {}
  bool AddButton(int id, int icon, int position) override {
    // A button id can be added once; a repeat leaves the first button unchanged.
    if (findById(m_tools, id)) return false;
    m_tools.push_back({id, icon, position, L"", true});
    return true;
  }
  bool SetButtonTip(int id, const std::wstring& tip) override { return setField<&Tool::tip>(m_tools, id, tip); }
  std::wstring GetButtonTip(int id) const override { return fieldOf<&Tool::tip>(m_tools, id, std::wstring()); }
  int GetButtonIcon(int id) const override { return fieldOf<&Tool::icon>(m_tools, id, 0); }
  std::vector<int> GetButtonIds() const override {
    // The delete command is a flag and not an entry of m_tools, so its id is added at the end of
    // the list here.
    std::vector<int> ids = idsOf(m_tools);
    if (m_delete) ids.push_back(zmListItemDelete);
    return ids;
  }
  bool SetButtonEnable(int id, bool enable) override { return setField<&Tool::enabled>(m_tools, id, enable); }
  bool GetButtonEnable(int id) const override {
    // Once added, the delete command reads as enabled. SetButtonEnable looks in m_tools alone, so
    // it cannot switch the command off; visibility works the same way.
    return (id == zmListItemDelete && m_delete) || fieldOf<&Tool::enabled>(m_tools, id, false);
  }
  void SetStyle(int style, const std::wstring& text) override {
    m_style = style;
    m_styleText = text;
  }
  int GetStyle() const override { return m_style; }
  void AddDeleteCommand() override { m_delete = true; }
  bool HasDeleteCommand() const override { return m_delete; }
  bool SetButtonVisible(int id, bool visible) override { return setField<&Tool::visible>(m_tools, id, visible); }
  bool GetButtonVisible(int id) const override {
    return (id == zmListItemDelete && m_delete) || fieldOf<&Tool::visible>(m_tools, id, false);
  }
  bool SetButtonPressed(int id, bool pressed) override { return setField<&Tool::pressed>(m_tools, id, pressed); }
  bool GetButtonPressed(int id) const override { return fieldOf<&Tool::pressed>(m_tools, id, false); }

  void appendValue(std::wstring& line) const override {
    // The line may already hold the caller's text, so the separator depends on whether anything
    // was written since this point and not on whether the line is empty. A typical result is [1
    // "Add" disabled] [2 "Up" pressed].
    const std::size_t start = line.size();
    for (const Tool& t : m_tools) {
      if (line.size() != start) line += L' ';
      line += L'[';
      appendNumber(line, t.id);
      if (!t.tip.empty()) {
        line += L' ';
        appendQuoted(line, t.tip);
      }
      if (!t.enabled) line += L" disabled";
      if (!t.visible) line += L" hidden";
      if (t.pressed) line += L" pressed";
      line += L']';
    }
    // The delete command comes last and needs the leading blank only when buttons were written
    // before it.
    if (m_delete) line += line.size() == start ? L"[delete]" : L" [delete]";
  }

  // Points back to the list or grid that made this bar and holds no reference: a counted one would
  // form a cycle with the owner's handle, and neither object would be freed. It is null for a tool
  // bar that stands alone and after the owner has died.
  IPropertyControl* owner = nullptr;

private:
  struct Tool {
    int id, icon, position;
    std::wstring tip;
    bool enabled;
    bool visible = true;
    bool pressed = false;
  };
  std::vector<Tool> m_tools;
  int m_style = 0;
  std::wstring m_styleText;
  bool m_delete = false;
};

// Lists and grids own a tool bar, made when first asked for.
template <class I>
class WithToolBar : public ControlImpl<I> {
public:
  ~WithToolBar() override {
    // A caller may still hold the tool bar after its list is gone, so the back pointer is cleared
    // here and toolBarOwner then answers empty.
    if (m_toolBar) m_toolBar->owner = nullptr;
  }
  SmartPtr<IPropertyToolBar> GetToolBar() override {
    // The bar is made once, and later calls return the same object, so buttons added through one
    // handle show through the others.
    if (!m_toolBar) {
      m_toolBar = makeObject<ToolBarControl>();
      m_toolBar->owner = static_cast<IPropertyControl*>(this);
    }
    return SmartPtr<IPropertyToolBar>(m_toolBar);
  }

protected:
  using ControlImpl<I>::ControlImpl;
  // The tool bar's buttons, after " tools ", when it has any.
  void appendToolBar(std::wstring& line) const {
    // A description must not create the tool bar, so this looks at the member and does not call
    // GetToolBar.
    if (!m_toolBar) return;
    const std::size_t start = line.size();
    line += L" tools ";
    m_toolBar->appendValue(line);
    // Seven is the length of " tools ". When the bar wrote nothing after it, the heading is cut
    // off again and the line is as it was on entry.
    if (line.size() == start + 7) line.resize(start);
  }

private:
  SmartPtr<ToolBarControl> m_toolBar;
};

// A list of rows, each with its own check, mark and selection, and one current row for the whole
// list. Current and selected are independent: changing one does not change the other.
class EditListControl final : public WithToolBar<IPropertyEditList> {
public:
  explicit EditListControl(EditListTypeEnum type) : WithToolBar(zmControlEditList), m_type(type) {}
  EditListTypeEnum GetListType() const override { return m_type; }
  void ClearList() override {
    m_rows.clear();
    m_current = -1;
  }
  int AddRow(const std::wstring& text) override {
    m_rows.push_back({text});
    // The answer is the index of the new row. It stays correct until an earlier row is removed.
    return static_cast<int>(m_rows.size()) - 1;
  }
  bool RemoveRow(int row) override {
    if (!validIndex(row, m_rows.size())) return false;
    m_rows.erase(m_rows.begin() + row);
    // The current row has to follow its text. With row 2 current, removing row 0 makes it 1,
    // removing row 2 makes it -1, and removing row 3 leaves it at 2.
    if (m_current == row) m_current = -1;
    if (m_current > row) --m_current;
    return true;
  }
  int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
  std::wstring GetRowText(int row) const override { return validIndex(row, m_rows.size()) ? m_rows[row].text : L""; }
  bool SetRowText(int row, const std::wstring& text) override { return set(row, &Row::text, text); }
  bool SetRowCheck(int row, bool check) override { return set(row, &Row::check, check); }
  bool GetRowCheck(int row) const override { return validIndex(row, m_rows.size()) && m_rows[row].check; }
  bool SetRowMark(int row, RowMarkEnum mark) override { return set(row, &Row::mark, mark); }
  RowMarkEnum GetRowMark(int row) const override {
    return validIndex(row, m_rows.size()) ? m_rows[row].mark : zmRowMarkNone;
  }
  bool SetRowSelected(int row, bool selected) override {
    if (!validIndex(row, m_rows.size())) return false;
    // Unless the multiple-selection setting is on, selecting a row first deselects all the others.
    // Deselecting touches the given row only. Switching the setting off later does not reduce a
    // selection made before.
    if (selected && GetSetting(zmListMultiSelect) == 0)
      for (Row& r : m_rows) r.selected = false;
    m_rows[row].selected = selected;
    return true;
  }
  bool GetRowSelected(int row) const override { return validIndex(row, m_rows.size()) && m_rows[row].selected; }
  bool SetCurrentRow(int row) override {
    // -1 is accepted and means no current row; any other index must name an existing row, and a
    // refusal keeps the old one.
    if (row != -1 && !validIndex(row, m_rows.size())) return false;
    m_current = row;
    return true;
  }
  int GetCurrentRow() const override { return m_current; }

  void appendValue(std::wstring& line) const override {
    const std::size_t start = line.size();
    // Only a check list names its type. Because this makes the line longer than `start`, the first
    // row is then set off by " | " as well, as in: check list | 0:[x] "Edge" | 1:[ ] "Face"
    // current.
    if (m_type == zmCheckList) line += L"check list";
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      const Row& r = m_rows[i];
      if (line.size() != start) line += L" | ";
      appendNumber(line, i);
      line += r.check ? L":[x] " : L":[ ] ";
      appendQuoted(line, r.text);
      line += markText(r.mark);
      if (r.selected) line += L" selected";
      if (static_cast<int>(i) == m_current) line += L" current";
    }
    // An empty list says so in words, which keeps a tool bar that follows from being read as a
    // row.
    if (m_rows.empty()) line += line.size() == start ? L"(no rows)" : L" (no rows)";
    this->appendToolBar(line);
  }

protected:
  bool acceptText(const std::wstring&, std::wstring& error) override {
    // Typed text has no meaning for a whole list, so it is refused with a message that names the
    // ways that do work.
    error = L"a list takes checks, selections and buttons, not a value";
    return false;
  }

private:
  struct Row {
    std::wstring text;
    bool check = false;
    RowMarkEnum mark = zmRowMarkNone;
    bool selected = false;
  };
  // Stores one field of a row after checking the index. T is deduced from the field and from the
  // value, so both must have exactly the same type.
  template <class T>
  bool set(int row, T Row::*field, const T& value) {
    if (!validIndex(row, m_rows.size())) return false;
    m_rows[row].*field = value;
    return true;
  }
  static const wchar_t* markText(RowMarkEnum mark) {
    switch (mark) {
      case zmRowMarkMissing: return L" missing";
      case zmRowMarkWarning: return L" warning";
      case zmRowMarkCurrent: return L" marked-current";
      case zmRowMarkNone: break;
    }
    return L"";
  }

  EditListTypeEnum m_type;
  std::vector<Row> m_rows;
  int m_current = -1;
};

// A table of text cells. m_widths has one entry for each column, m_selected one for each row, and
// every row of m_cells holds m_columns cells; SetColumnCount and SetRowCount keep these sizes in
// step, so changes of size must go through them.
class GridControl final : public WithToolBar<IPropertyGrid> {
public:
  GridControl() : WithToolBar(zmControlGrid) {}
  void SetColumnCount(int count) override {
    // A negative count is treated as 0. Columns that fall away lose their texts and widths, and
    // new ones start empty with width 0.
    m_columns = std::max(0, count);
    m_widths.resize(static_cast<std::size_t>(m_columns), 0);
    for (auto& row : m_cells) row.resize(static_cast<std::size_t>(m_columns));
  }
  int GetColumnCount() const override { return m_columns; }
  void SetRowCount(int count) override {
    // Each new row is made in place: a grid filled cell by cell grows by a
    // row at a time, and a row made to be copied was thrown away each time.
    const std::size_t rows = static_cast<std::size_t>(std::max(0, count));
    // Shrinking drops rows from the end; the rows that stay keep their cells.
    if (rows < m_cells.size()) m_cells.resize(rows);
    while (m_cells.size() < rows) m_cells.emplace_back(static_cast<std::size_t>(m_columns));
    // Must follow every change of the row count: appendValue reads m_selected for each row of
    // m_cells without a check. New rows start unselected.
    m_selected.resize(m_cells.size(), false);
  }
  int GetRowCount() const override { return static_cast<int>(m_cells.size()); }
  bool SetColumnWidth(int column, int width) override {
    if (!validIndex(column, m_widths.size())) return false;
    m_widths[column] = width;
    return true;
  }
  int GetColumnWidth(int column) const override { return validIndex(column, m_widths.size()) ? m_widths[column] : 0; }
  bool SetCellText(int row, int column, const std::wstring& text) override {
    // Writing outside the grid enlarges it, and only negative indexes are refused. In a 1x1 grid,
    // writing to row 2, column 3 gives 3 rows and 4 columns.
    if (row < 0 || column < 0) return false;
    // The columns grow first, so rows added by the next step are built at the full width.
    if (column >= m_columns) SetColumnCount(column + 1);
    if (row >= GetRowCount()) SetRowCount(row + 1);
    m_cells[row][column].text = text;
    return true;
  }
  std::wstring GetCellText(int row, int column) const override {
    const Cell* c = cell(row, column);
    return c ? c->text : L"";
  }
  bool SetCellEditable(int row, int column, bool editable) override {
    // cell() is const so that the getters can share it. This method is not const, so casting the
    // constness away here is legitimate. Unlike SetCellText, it does not enlarge the grid: a cell
    // outside answers false.
    Cell* c = const_cast<Cell*>(cell(row, column));
    if (c) c->editable = editable;
    return c != nullptr;
  }
  bool GetCellEditable(int row, int column) const override {
    const Cell* c = cell(row, column);
    return c && c->editable;
  }
  // The current row and column are stored unchecked, so they may lie outside the grid and do not
  // move when rows are removed. A reader has to check them before using them as indexes.
  void SetCurrentRow(int row) override { m_currentRow = row; }
  int GetCurrentRow() const override { return m_currentRow; }
  void SetCurrentColumn(int column) override { m_currentColumn = column; }
  int GetCurrentColumn() const override { return m_currentColumn; }
  bool SetRowSelected(int row, bool selected) override {
    if (!validIndex(row, m_selected.size())) return false;
    m_selected[row] = selected;
    return true;
  }
  bool GetRowSelected(int row) const override { return validIndex(row, m_selected.size()) && m_selected[row]; }
  // There is nothing to redraw here; the calls are counted, and GetRefreshCount reports the
  // number.
  void Refresh() override { ++m_refreshes; }
  int GetRefreshCount() const override { return m_refreshes; }

  void appendValue(std::wstring& line) const override {
    // The result starts with rows x columns and the current cell. A selected row has a star after
    // its number and an editable cell an e after its text, for example: 1x2 current 0,0 | 0*:
    // "Length" "25"e.
    fmt::format_to(std::back_inserter(line), L"{}x{} current {},{}", m_cells.size(), m_columns, m_currentRow,
                   m_currentColumn);
    for (std::size_t r = 0; r < m_cells.size(); ++r) {
      line += L" | ";
      appendNumber(line, r);
      line += m_selected[r] ? L"*:" : L":";
      for (const Cell& c : m_cells[r]) {
        line += L' ';
        appendQuoted(line, c.text);
        if (c.editable) line += L'e';
      }
    }
    appendToolBar(line);
  }

protected:
  // "ROW COLUMN TEXT": the user edits an editable cell, which becomes current.
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    // The first two words are the position and the remainder of the line is the cell's new text,
    // blanks included. For "0 1 long edge", row 0, column 1 receives "long edge".
    std::wistringstream in(text);
    std::wstring rowText, columnText;
    in >> rowText >> columnText;
    int row = 0, column = 0;
    // A missing word stays empty, and parseInt refuses it like any other text that is not a
    // number.
    if (!parseInt(rowText, row) || !parseInt(columnText, column)) {
      error = L"a grid cell is entered as ROW COLUMN TEXT";
      return false;
    }
    // This also covers a position outside the grid, since cell() answers null for it, so the
    // direct indexing further down is within bounds.
    if (!GetCellEditable(row, column)) {
      error = fmt::format(L"cell {},{} cannot be edited", row, column);
      return false;
    }
    std::wstring rest;
    std::getline(in, rest);
    // Removes the blanks between the column number and the text. When nothing but blanks remains,
    // find_first_not_of gives npos and the whole string is erased, so "0 1" empties the cell.
    rest.erase(0, rest.find_first_not_of(L' '));
    m_cells[row][column].text = rest;
    m_currentRow = row;
    m_currentColumn = column;
    return true;
  }

private:
  struct Cell {
    std::wstring text;
    bool editable = false;
  };
  // The one place that checks a cell position. The row must be tested first, because the column
  // test reads that row's size. The pointer is good until the grid changes size.
  const Cell* cell(int row, int column) const {
    if (!validIndex(row, m_cells.size()) || !validIndex(column, m_cells[row].size())) return nullptr;
    return &m_cells[row][column];
  }
  int m_columns = 0;
  std::vector<int> m_widths;
  std::vector<std::vector<Cell>> m_cells;
  std::vector<bool> m_selected;
  int m_currentRow = 0, m_currentColumn = 0;
  int m_refreshes = 0;
};

// Number, text and object-field edits.
class EditControl final : public ControlImpl<IPropertyEditCheckBox> {
public:
  explicit EditControl(ControlTypeEnum kind) : ControlImpl(kind) {}
  void SetValue(double value) override {
    // A value set by the program is not checked against the range or rounded for a whole-number
    // field; acceptText does that for typed input. The text is rewritten to match the number.
    m_value = value;
    m_text = number(value);
  }
  double GetValue() const override { return m_value; }
  void SetText(const std::wstring& text) override {
    m_text = text;
    double v = 0;
    // The text is stored as given, and the number follows only if a numeric field can parse all of
    // it. After SetText("12abc") the field shows "12abc" while GetValue still gives the earlier
    // number.
    if (isNumber() && parseDouble(text, v)) m_value = v;
  }
  std::wstring GetText() const override { return m_text; }
  void SetRange(double minValue, double maxValue) override {
    // The present value is not tested against the new limits, and the limits are stored in the
    // order given. They take effect at the next entry by the user.
    m_min = minValue;
    m_max = maxValue;
    m_hasRange = true;
  }
  double GetMin() const override { return m_min; }
  double GetMax() const override { return m_max; }
  void SetPredefinedNumbers(const std::vector<double>& numbers) override { m_predefined = numbers; }
  std::vector<double> GetPredefinedNumbers() const override { return m_predefined; }
  void SetPlaceholder(const std::wstring& text) override { m_placeholder = text; }
  std::wstring GetPlaceholder() const override { return m_placeholder; }
  void SetCheck(bool check) override { m_check = check; }
  bool GetCheck() const override { return m_check; }

  void appendValue(std::wstring& line) const override {
    if (m_kind == zmControlEditCheckBox) line += m_check ? L"[x] " : L"[ ] ";
    // The placeholder stands in round brackets and appears only while the text is empty, so it
    // cannot be mistaken for a quoted value.
    if (m_text.empty() && !m_placeholder.empty())
      line.append(L"(").append(m_placeholder).append(L")");
    else
      appendQuoted(line, m_text);
    if (m_hasRange) line.append(L" [").append(rangeText(m_min, m_max)).append(L"]");
    if (!m_predefined.empty()) line.append(L" predefined ").append(joined(m_predefined, &doubleItem));
  }

protected:
  bool supports(Iid iid) const override {
    // All five edit kinds share this class, which implements the check-box interface. The
    // identifier of that interface is refused for the other four, so that a plain edit does not
    // pass for one with a check box.
    return iid != IPropertyEditCheckBox::IID || m_kind == zmControlEditCheckBox;
  }
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    // Text and object fields take whatever is typed. The range and the number are not touched for
    // them.
    if (!isNumber()) {
      m_text = text;
      return true;
    }
    double v = 0;
    // An empty entry is refused as well, since parseDouble takes no empty text. A whole-number
    // field refuses "2.5" but takes "2.0".
    if (!parseDouble(text, v) || (m_kind == zmControlEditInt && v != std::floor(v))) {
      error = quoted(text) + (m_kind == zmControlEditInt ? L" is not a whole number" : L" is not a number");
      return false;
    }
    // Both limits belong to the range. With 0 to 10, an entry of 10 is taken and 12 is refused as
    // more than 10. Until SetRange is called no limits apply, even though both are stored as 0.
    if (m_hasRange && (v < m_min || v > m_max)) {
      error = number(v) + (v < m_min ? L" is less than " + number(m_min) : L" is more than " + number(m_max));
      return false;
    }
    // Goes through SetValue so that the shown text becomes the standard form of the number: "2.50"
    // is shown as numberText writes 2.5.
    SetValue(v);
    return true;
  }

private:
  bool isNumber() const {
    return m_kind == zmControlEditInt || m_kind == zmControlEditReal || m_kind == zmControlEditLength;
  }
  double m_value = 0.0;
  std::wstring m_text;
  double m_min = 0.0, m_max = 0.0;
  bool m_hasRange = false;
  std::vector<double> m_predefined;
  std::wstring m_placeholder;
  bool m_check = false;
};

// A switch with two positions, each with its own text. The positions are numbered from 1, so a
// text is stored at position minus 1, and one of the two is in force at any time.
class TwinSwitcherControl final : public ControlImpl<IPropertyTwinSwitcher> {
public:
  TwinSwitcherControl() : ControlImpl(zmControlTwinSwitcher) {}
  bool SetStateText(int state, const std::wstring& text) override {
    // Checked before the array is indexed: any other number would reach outside the two texts.
    if (state != zmTwinSwitcherPos1 && state != zmTwinSwitcherPos2) return false;
    m_texts[state - 1] = text;
    return true;
  }
  std::wstring GetStateText(int state) const override {
    return state == zmTwinSwitcherPos1 || state == zmTwinSwitcherPos2 ? m_texts[state - 1] : L"";
  }
  bool SetState(int state) override {
    if (state != zmTwinSwitcherPos1 && state != zmTwinSwitcherPos2) return false;
    m_state = state;
    return true;
  }
  int GetState() const override { return m_state; }
  void appendValue(std::wstring& line) const override {
    line += L"state ";
    appendNumber(line, m_state);
    line += L" of 1 ";
    appendQuoted(line, m_texts[0]);
    line += L" / 2 ";
    appendQuoted(line, m_texts[1]);
  }

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    int state = 0;
    // SetState checks the number itself, so "3" parses but is still refused, and the old state
    // stays.
    if (parseInt(text, state) && SetState(state)) return true;
    error = L"a switcher takes the state 1 or 2";
    return false;
  }

private:
  std::wstring m_texts[2];
  int m_state = zmTwinSwitcherPos1;
};

// A list of pictures with texts, of which one item or none is current.
class BmpListControl final : public ControlImpl<IPropertyBmpList> {
public:
  BmpListControl() : ControlImpl(zmControlBmpList) {}
  void ClearList() override {
    m_items.clear();
    // The current index is cleared together with the items; otherwise it could name an item of the
    // next filling.
    m_current = -1;
  }
  void AddItem(const std::wstring& text, int icon, const std::wstring& font) override {
    m_items.push_back({text, icon, font});
  }
  int GetItemCount() const override { return static_cast<int>(m_items.size()); }
  std::wstring GetItemText(int index) const override { return validIndex(index, m_items.size()) ? m_items[index].text : L""; }
  int GetItemIcon(int index) const override { return validIndex(index, m_items.size()) ? m_items[index].icon : 0; }
  std::wstring GetItemFont(int index) const override {
    return validIndex(index, m_items.size()) ? m_items[index].font : L"";
  }
  bool SetCurrentIndex(int index) override {
    // The program may pass -1 to have no current item.
    if (index != -1 && !validIndex(index, m_items.size())) return false;
    m_current = index;
    return true;
  }
  int GetCurrentIndex() const override { return m_current; }
  void appendValue(std::wstring& line) const override {
    line += L"current ";
    appendNumber(line, m_current);
    line += L" of";
    for (const Item& i : m_items) {
      line += L" [";
      appendQuoted(line, i.text);
      line += L']';
    }
  }

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    int index = 0;
    // Tighter than SetCurrentIndex: the user has to name an existing item, so an entry of -1 is
    // refused here.
    if (parseInt(text, index) && validIndex(index, m_items.size())) return SetCurrentIndex(index);
    error = L"a picture list takes the index of one of its items";
    return false;
  }

private:
  struct Item {
    std::wstring text;
    int icon;
    std::wstring font;
  };
  std::vector<Item> m_items;
  int m_current = -1;
};

// Controls holding one number: line style and hatch style lists.
template <class I>
class IntValueControl : public ControlImpl<I> {
protected:
  using ControlImpl<I>::ControlImpl;
  int m_value = 0;
  void appendValue(std::wstring& line) const override { appendNumber(line, m_value); }
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    // Parsing straight into the member is sound because parseInt writes only on success; a refused
    // entry leaves the old number. No table of styles is consulted, so any whole number is taken.
    if (parseInt(text, m_value)) return true;
    error = L"this control takes a whole number";
    return false;
  }
};

class StyleListControl final : public IntValueControl<IPropertyStyleList> {
public:
  StyleListControl() : IntValueControl(zmControlLineStyle) {}
  void SetStyle(int style) override { m_value = style; }
  int GetStyle() const override { return m_value; }
};

class HatchListControl final : public IntValueControl<IPropertyHatchList> {
public:
  HatchListControl() : IntValueControl(zmControlHatchStyle) {}
  void SetHatchStyle(int style) override { m_value = style; }
  int GetHatchStyle() const override { return m_value; }
};

class FileNameControl final : public ControlImpl<IPropertyFileName> {
public:
  FileNameControl() : ControlImpl(zmControlFileName) {}
  void SetFileName(const std::wstring& name) override { m_name = name; }
  std::wstring GetFileName() const override { return m_name; }
  void SetFilter(const std::wstring& filter) override { m_filter = filter; }
  std::wstring GetFilter() const override { return m_filter; }
  void SetPrompt(const std::wstring& prompt) override { m_prompt = prompt; }
  std::wstring GetPrompt() const override { return m_prompt; }
  void appendValue(std::wstring& line) const override {
    appendQuoted(line, m_name);
    if (m_filter.empty()) return;
    line += L" filter ";
    appendQuoted(line, m_filter);
  }

protected:
  bool acceptText(const std::wstring& text, std::wstring&) override {
    // The name is taken as typed. Neither the filter nor the existence of the file is checked.
    m_name = text;
    return true;
  }

private:
  std::wstring m_name, m_filter, m_prompt;
};

class CheckBoxControl final : public ControlImpl<IPropertyCheckBox> {
public:
  CheckBoxControl() : ControlImpl(zmControlCheckBox) {}
  void SetCheck(bool check) override { m_check = check; }
  bool GetCheck() const override { return m_check; }
  void appendValue(std::wstring& line) const override { line += m_check ? L"[x]" : L"[ ]"; }

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    // parseBool leaves m_check alone when it refuses, so a bad word keeps the old state.
    if (parseBool(text, m_check)) return true;
    error = L"a check box takes on or off";
    return false;
  }

private:
  bool m_check = false;
};

class ColorControl final : public ControlImpl<IPropertyColor> {
public:
  ColorControl() : ControlImpl(zmControlColor) {}
  void SetColor(COLORREF color) override { m_color = color; }
  COLORREF GetColor() const override { return m_color; }
  void appendValue(std::wstring& line) const override { line += colorText(m_color); }

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    // Both the hexadecimal and the decimal form are taken, and a refused entry keeps the old
    // colour.
    if (parseColor(text, m_color)) return true;
    error = L"a colour is a number such as 0x0000FF";
    return false;
  }

private:
  COLORREF m_color = 0;
};

// A row of radio or push buttons. For the radio type at most one button is checked, a rule kept by
// SetButtonCheck, so every change of a check has to pass through it.
class MultiButtonControl final : public ControlImpl<IPropertyMultiButton> {
public:
  explicit MultiButtonControl(ButtonTypeEnum type) : ControlImpl(zmControlMultiButton), m_type(type) {}
  ButtonTypeEnum GetButtonType() const override { return m_type; }
  bool AddButton(int id, int icon, const std::wstring& text, bool checked, bool enabled) override {
    if (findById(m_items, id)) return false;
    m_items.push_back({id, icon, text, false, enabled, true});
    // The button is stored unchecked and then checked through the method, so that adding a checked
    // radio button unchecks the one before it. If buttons 1 and 2 are both added as checked, 2
    // remains checked.
    if (checked) SetButtonCheck(id, true);
    return true;
  }
  std::vector<int> GetButtonIds() const override { return idsOf(m_items); }
  bool SetButtonCheck(int id, bool check) override {
    Item* item = findById(m_items, id);
    // An unknown id returns before the loop below, so it cannot clear the check of another radio
    // button.
    if (!item) return false;
    // Only checking clears the others. Unchecking the checked radio button is allowed and leaves
    // none checked.
    if (check && m_type == zmRadioButton)
      for (Item& i : m_items) i.checked = false;
    item->checked = check;
    return true;
  }
  bool GetButtonCheck(int id) const override { return fieldOf<&Item::checked>(m_items, id, false); }
  bool SetButtonEnable(int id, bool enable) override { return setField<&Item::enabled>(m_items, id, enable); }
  bool GetButtonEnable(int id) const override { return fieldOf<&Item::enabled>(m_items, id, false); }
  bool SetButtonVisible(int id, bool visible) override { return setField<&Item::visible>(m_items, id, visible); }
  bool GetButtonVisible(int id) const override { return fieldOf<&Item::visible>(m_items, id, false); }
  void appendValue(std::wstring& line) const override {
    line += m_type == zmRadioButton ? L"radio" : L"push";
    for (const Item& i : m_items) {
      line += L" [";
      appendNumber(line, i.id);
      appendButtonStates(line, i.checked, L" checked", i.enabled, i.visible);
      line += L']';
    }
  }

protected:
  bool acceptText(const std::wstring&, std::wstring& error) override {
    // Buttons are worked by pressing them, so typed text is refused with a hint to do that.
    error = L"press one of its buttons instead";
    return false;
  }

private:
  struct Item {
    int id, icon;
    std::wstring text;
    bool checked, enabled, visible;
  };
  ButtonTypeEnum m_type;
  std::vector<Item> m_items;
};

class UVEditControl final : public ControlImpl<IPropertyUVEdit> {
public:
  UVEditControl() : ControlImpl(zmControlUVEdit) {}
  void SetUV(double u, double v) override {
    m_u = u;
    m_v = v;
  }
  double GetU() const override { return m_u; }
  double GetV() const override { return m_v; }
  void appendValue(std::wstring& line) const override { line += L"u " + number(m_u) + L" v " + number(m_v); }

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    std::vector<double> uv;
    // Exactly two numbers are needed. "0.5" and "0.5 1 2" are both refused, and the stored pair
    // changes only when the whole entry is good.
    if (parseNumbers(text, uv) && uv.size() == 2) {
      SetUV(uv[0], uv[1]);
      return true;
    }
    error = L"a parameter pair is entered as U V";
    return false;
  }

private:
  double m_u = 0.0, m_v = 0.0;
};

class AggregateControl final : public ControlImpl<IPropertyAggregate> {
public:
  // The three number fields are made once, as children, so the methods below can rely on exactly
  // three unless a further child is added.
  AggregateControl() : ControlImpl(zmControlAggregateTriple) {
    for (int i = 0; i < 3; ++i) {
      SmartPtr<EditControl> edit = makeObject<EditControl>(zmControlEditReal);
      // addChild stores a counted handle, so the edit stays alive after the local pointer goes out
      // of scope.
      addChild(*edit);
    }
  }
  int GetControlCount() const override { return static_cast<int>(m_children.size()); }
  SmartPtr<IPropertyEdit> GetControl(int index) const override {
    // A bad index gives an empty handle, which the caller has to test before use.
    return validIndex(index, m_children.size()) ? SmartPtr<IPropertyEdit>(m_children[index]) : SmartPtr<IPropertyEdit>();
  }
  void appendValue(std::wstring&) const override {}

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    std::vector<double> values;
    // Everything is parsed and counted before the first field is written, so an entry such as "1 2
    // x" changes none of the three.
    if (!parseNumbers(text, values) || values.size() != m_children.size()) {
      error = L"an aggregate takes its three numbers";
      return false;
    }
    // The numbers are set as the program would set them, so a range or a read-only state on a
    // single field is not applied here.
    for (std::size_t i = 0; i < values.size(); ++i) GetControl(static_cast<int>(i))->SetValue(values[i]);
    return true;
  }
};

// Buttons with a text: text buttons and link buttons. Pressing them is a
// command, not a value.
template <class I, ControlTypeEnum Kind>
class TextButtonControl final : public ControlImpl<I> {
public:
  TextButtonControl() : ControlImpl<I>(Kind) {}
  void SetText(const std::wstring& text) override { m_text = text; }
  std::wstring GetText() const override { return m_text; }
  void appendValue(std::wstring& line) const override { appendQuoted(line, m_text); }

protected:
  bool acceptText(const std::wstring&, std::wstring& error) override {
    error = L"press the button instead";
    return false;
  }

private:
  std::wstring m_text;
};

class SliderControl final : public ControlImpl<IPropertySlider> {
public:
  SliderControl() : ControlImpl(zmControlSlider) {}
  void SetRange(int minValue, int maxValue) override {
    // The limits may come in either order; sorting them keeps m_min at or below m_max, which
    // std::clamp requires.
    m_min = std::min(minValue, maxValue);
    m_max = std::max(minValue, maxValue);
    // Setting the position again moves it into the new range. With position 0, SetRange(100, 10)
    // stores 10 to 100 and the position becomes 10.
    SetPosition(m_position);
  }
  int GetMin() const override { return m_min; }
  int GetMax() const override { return m_max; }
  // A position from the program is moved to the nearest limit, while one typed by the user outside
  // the range is refused in acceptText.
  void SetPosition(int position) override { m_position = std::clamp(position, m_min, m_max); }
  int GetPosition() const override { return m_position; }
  void appendValue(std::wstring& line) const override {
    fmt::format_to(std::back_inserter(line), L"{} [{}..{}]", m_position, m_min, m_max);
  }

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    int v = 0;
    if (parseInt(text, v) && v >= m_min && v <= m_max) {
      m_position = v;
      return true;
    }
    error = fmt::format(L"a slider position lies in [{}, {}]", m_min, m_max);
    return false;
  }

private:
  int m_min = 0, m_max = 100, m_position = 0;
};

// Lists of numbers whose shown value may be any number.
template <class I, class T, ControlTypeEnum Kind>
class NumberListControl final : public ControlImpl<I> {
public:
  NumberListControl() : ControlImpl<I>(Kind) {}
  // The shown value survives, since it need not be one of the items.
  void ClearList() override { m_items.clear(); }
  void AddItem(T value) override { m_items.push_back(value); }
  int GetItemCount() const override { return static_cast<int>(m_items.size()); }
  // An index outside the list reads as zero, which cannot be told from an item that is 0.
  T GetItem(int index) const override { return validIndex(index, m_items.size()) ? m_items[index] : T{}; }
  void SetValue(T value) override { m_value = value; }
  T GetValue() const override { return m_value; }
  void appendValue(std::wstring& line) const override {
    line.append(number(m_value)).append(L" of [");
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (i) line += L", ";
      line += number(m_items[i]);
    }
    line += L']';
  }

protected:
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    double v = 0;
    if (parseDouble(text, v) && (std::is_floating_point_v<T> || v == std::floor(v))) {
      m_value = static_cast<T>(v);
      return true;
    }
    error = L"this list takes a number";
    return false;
  }

private:
  std::vector<T> m_items;
  T m_value{};
};

class OpticalPropsControl final : public ControlImpl<IPropertyOpticalProps> {
public:
  OpticalPropsControl() : ControlImpl(zmControlOpticalProps) {}
  void SetProperties(const OpticalProperties& properties) override { m_props = properties; }
  OpticalProperties GetProperties() const override { return m_props; }
  void appendValue(std::wstring& line) const override {
    const OpticalProperties& p = m_props;
    fmt::format_to(std::back_inserter(line),
                   L"{} ambient {} diffuse {} specularity {} shininess {} transparency {} emission {}",
                   colorText(p.color), p.ambient, p.diffuse, p.specularity, p.shininess, p.transparency, p.emission);
  }

protected:
  // "COLOR AMBIENT DIFFUSE SPECULARITY SHININESS TRANSPARENCY EMISSION"
  bool acceptText(const std::wstring& text, std::wstring& error) override {
    std::wistringstream in(text);
    std::wstring colorWord, rest;
    in >> colorWord;
    // The colour is split off first because parseNumbers would refuse a hexadecimal word's limits
    // and form differently from parseColor; the remainder of the line holds the six plain numbers.
    std::getline(in, rest);
    std::vector<double> v;
    OpticalProperties p;
    // The entry is collected in a local object, and m_props is replaced only when all seven parts
    // are good. "0x0000FF 0.2 0.8" is refused for its count, and the old properties stay.
    if (!parseColor(colorWord, p.color) || !parseNumbers(rest, v) || v.size() != 6) {
      error = L"optical properties are a colour and six numbers";
      return false;
    }
    p.ambient = v[0], p.diffuse = v[1], p.specularity = v[2], p.shininess = v[3], p.transparency = v[4],
    p.emission = v[5];
    m_props = p;
    return true;
  }

private:
  OpticalProperties m_props;
};

const std::map<ControlTypeEnum, const wchar_t*>& kindNames() {
  // Built at the first call and then shared, so callers may keep the reference and the iterators
  // they get from it. A new kind needs an entry here to be described by a word; without one it
  // appears as "kind-" and its number.
  static const std::map<ControlTypeEnum, const wchar_t*> names = {
      {zmControlUnknown, L"control"},           {zmControlEditInt, L"edit-int"},
      {zmControlEditReal, L"edit-real"},        {zmControlEditStr, L"edit-text"},
      {zmControlTextButton, L"text-button"},    {zmControlEditLength, L"edit-length"},
      {zmControlBmpList, L"picture-list"},      {zmControlLineStyle, L"style-list"},
      {zmControlEditCheckBox, L"object-edit"},  {zmControlTwinSwitcher, L"switcher"},
      {zmControlAggregateTriple, L"aggregate"}, {zmControlUVEdit, L"uv-edit"},
      {zmControlHatchStyle, L"hatch-list"},     {zmControlListAngle, L"angle-list"},
      {zmControlListInt, L"int-list"},          {zmControlOpticalProps, L"optical"},
      {zmControlSlider, L"slider"},             {zmControlFileName, L"file-name"},
      {zmControlStringList, L"list"},           {zmControlEditList, L"edit-list"},
      {zmControlGrid, L"grid"},                 {zmControlCheckBox, L"check-box"},
      {zmControlColor, L"colour"},              {zmControlMultiButton, L"buttons"},
      {zmControlLinkButton, L"link"},           {zmControlToolBar, L"tool-bar"},
      {zmControlTab, L"tab"},                   {zmControlGroup, L"group"},
  };
  return names;
}

}  // namespace

// ---------------------------------------------------------------- PanelControl

PanelControl::~PanelControl() {
  // A child can outlive its parent when someone else holds a handle to it. Its raw parent pointer
  // is cleared so that isShown does not walk into a destroyed object.
  for (SmartPtr<IPropertyControl>& child : m_children)
    if (PanelControl* c = panelControlOf(child)) c->m_parent = nullptr;
}

const AdditionalButton* PanelControl::additionalButton(int id) const {
  return findById(m_buttons, id);
}

AdditionalButton* PanelControl::additionalButton(int id) {
  return findById(m_buttons, id);
}

bool PanelControl::isShown() const {
  // A control is shown only if it and every container above it are visible, so hiding a tab hides
  // its controls without changing their own flags.
  for (const PanelControl* c = this; c; c = c->m_parent)
    if (!c->m_visible) return false;
  return true;
}

bool PanelControl::enterText(const std::wstring& text, std::wstring& error) {
  // The checks run from the outside in, and the first that fails sets the message: a control that
  // is both hidden and disabled reports that it is hidden.
  if (!isShown()) {
    error = L"the control is hidden";
    return false;
  }
  if (!m_enabled || m_readOnly) {
    error = m_enabled ? L"the control is read-only" : L"the control is disabled";
    return false;
  }
  // The kind's own class decides whether the text fits. `error` is meaningful only when the answer
  // is false.
  return acceptText(text, error);
}

bool PanelControl::acceptText(const std::wstring&, std::wstring& error) {
  // The answer for kinds that do not override this, such as tabs, groups and tool bars.
  error = L"this control takes no value";
  return false;
}

void PanelControl::addChild(PanelControl& child) {
  // The child points up with a raw pointer and the parent holds a counted handle down, so there is
  // no reference cycle. A control should be added to one parent once, since neither is checked
  // here.
  child.m_parent = this;
  // Room for a few at the first: most tabs and groups hold a handful, and
  // growing from one took a new block at the second, third and fifth.
  if (m_children.empty()) m_children.reserve(4);
  m_children.push_back(child.control());
}

std::wstring PanelControl::describeValue() const {
  std::wstring value;
  appendValue(value);
  return value;
}

// The settings switched on, in words where the kind names them (a list's
// check boxes, a field that takes a picked point); others as index=value.
void PanelControl::appendSettings(std::wstring& line) const {
  static const wchar_t* const kListSettings[] = {L"check boxes", L"row marks", L"several rows selected",
                                                 L"rows edited in place"};
  std::wstring words;
  for (const auto& [index, v] : m_settings) {
    // A setting stored as 0 is treated as switched off and left out.
    if (v == 0) continue;
    const wchar_t* name = nullptr;
    // For an edit list any value other than 0 gives the word, and indexes past the table fall back
    // to the index=value form.
    if (m_kind == zmControlEditList && index >= 0 && index < 4) name = kListSettings[index];
    // For the other kinds the value must be exactly 1 to get the wording; a different value is
    // printed as a number, so that it is not lost.
    if (m_kind != zmControlEditList && index == zmEditPointEdit && v == 1) name = L"takes a picked point";
    // The first setting opens the bracket and later ones add a comma. An edit list with settings 0
    // and 2 on gives: (check boxes, several rows selected). The closing bracket is added at the
    // end if anything was written.
    words += words.empty() ? L" (" : L", ";
    if (name) {
      words += name;
    } else {
      words += L"setting ";
      appendNumber(words, index);
      words += L'=';
      appendNumber(words, v);
    }
  }
  if (!words.empty()) line += words + L')';
}

std::wstring PanelControl::describe() const {
  std::wstring line;
  appendDescription(line);
  return line;
}

void PanelControl::appendDescription(std::wstring& line) const {
  // Written into the caller's string: the panel is described at every step
  // that shows it or sets a control by its caption.
  const auto& names = kindNames();
  // The parts come in a fixed order: kind, id, caption, value, states, settings and additional
  // buttons. A result looks like: check-box 5 "Fillet" = [x] disabled.
  if (auto it = names.find(m_kind); it != names.end())
    line += it->second;
  else
    line += controlKindName(m_kind);
  // Id 0 is treated as no id and said in words.
  if (m_id) {
    line += L' ';
    appendNumber(line, m_id);
  } else {
    line += L" (no id)";
  }
  if (!m_caption.empty()) {
    line += L' ';
    appendQuoted(line, m_caption);
  }
  if (m_hasFlags)
    line.append(L" (")
        .append(m_flags[0] ? L"true" : L"false")
        .append(L", ")
        .append(m_flags[1] ? L"true" : L"false")
        .append(L")");
  // The length before the value is remembered so that " = " can be taken back.
  const std::size_t beforeValue = line.size();
  line += L" = ";
  appendValue(line);
  // Three is the length of " = ". If the line grew by no more than that, the control wrote no
  // value, as with tabs and aggregates, and the sign is removed.
  if (line.size() == beforeValue + 3) line.resize(beforeValue);
  if (!m_visible) line += L" hidden";
  if (!m_enabled) line += L" disabled";
  if (m_readOnly) line += L" read-only";
  if (m_active) line += L" active";
  if (m_warning) line += L" warning";
  appendSettings(line);
  for (const AdditionalButton& b : m_buttons) {
    line += L" +button ";
    appendNumber(line, b.id);
    appendButtonStates(line, b.pressed, L" pressed", b.enabled, b.visible);
  }
}

PanelControl* panelControlOf(const SmartPtr<IPropertyControl>& control) {
  if (!control) return nullptr;
  // Null comes back when the object does not answer the private identifier. Otherwise the result
  // is a borrowed pointer that may be used only while the control itself is alive.
  void* own = control->QueryInterface(kPanelControlIid);
  // The caller's handle keeps the control alive: the reference taken is
  // given back at once.
  if (own) control->Release();
  return static_cast<PanelControl*>(own);
}

SmartPtr<IPropertyControl> toolBarOwner(const SmartPtr<IPropertyToolBar>& toolBar) {
  // The cast gives null for an empty handle or for a tool bar of another class, and both then
  // answer empty, as does a bar whose list or grid is gone.
  auto* bar = dynamic_cast<ToolBarControl*>(toolBar.get());
  return bar && bar->owner ? SmartPtr<IPropertyControl>(bar->owner) : SmartPtr<IPropertyControl>();
}

std::wstring controlKindName(ControlTypeEnum kind) {
  auto it = kindNames().find(kind);
  // A kind without a word still gets a distinct text, for example "kind-99" for the value 99.
  return it == kindNames().end() ? fmt::format(L"kind-{}", static_cast<int>(kind)) : it->second;
}

SmartPtr<IPropertyControl> makeControl(ControlTypeEnum kind, int variant) {
  // Each branch makes a different type, so the lambda is generic. control() returns a handle with
  // its own reference, which keeps the object alive once the typed pointer ends.
  auto as = [](auto object) { return SmartPtr<IPropertyControl>(object->control()); };
  switch (kind) {
    case zmControlEditInt:
    case zmControlEditReal:
    case zmControlEditStr:
    case zmControlEditLength:
    // One class serves all five edit kinds; it keeps the kind and chooses its parsing and its
    // interfaces by it.
    case zmControlEditCheckBox: return as(makeObject<EditControl>(kind));
    case zmControlTextButton: return as(makeObject<TextButtonControl<IPropertyTextButton, zmControlTextButton>>());
    case zmControlLinkButton: return as(makeObject<TextButtonControl<IPropertyLinkButton, zmControlLinkButton>>());
    case zmControlBmpList: return as(makeObject<BmpListControl>());
    case zmControlLineStyle: return as(makeObject<StyleListControl>());
    case zmControlHatchStyle: return as(makeObject<HatchListControl>());
    case zmControlTwinSwitcher: return as(makeObject<TwinSwitcherControl>());
    case zmControlAggregateTriple: return as(makeObject<AggregateControl>());
    case zmControlUVEdit: return as(makeObject<UVEditControl>());
    case zmControlListAngle: return as(makeObject<NumberListControl<IPropertyAngleList, double, zmControlListAngle>>());
    case zmControlListInt: return as(makeObject<NumberListControl<IPropertyIntList, int, zmControlListInt>>());
    case zmControlOpticalProps: return as(makeObject<OpticalPropsControl>());
    case zmControlSlider: return as(makeObject<SliderControl>());
    case zmControlFileName: return as(makeObject<FileNameControl>());
    case zmControlStringList: return as(makeObject<ListControl>());
    // `variant` matters for edit lists and multi-buttons alone. A value that is not the special
    // one falls back to the ordinary type: an editable list here, push buttons below.
    case zmControlEditList: return as(makeObject<EditListControl>(variant == zmCheckList ? zmCheckList : zmEditList));
    case zmControlGrid: return as(makeObject<GridControl>());
    case zmControlCheckBox: return as(makeObject<CheckBoxControl>());
    case zmControlColor: return as(makeObject<ColorControl>());
    case zmControlMultiButton:
      return as(makeObject<MultiButtonControl>(variant == zmRadioButton ? zmRadioButton : zmPushButton));
    case zmControlToolBar: return as(makeObject<ToolBarControl>());
    case zmControlTab:
    case zmControlGroup: return as(makeObject<ContainerControl>(kind));
    // The unknown kind, like any value the switch does not list, ends in an empty handle, which
    // callers have to test.
    case zmControlUnknown: break;
  }
  return {};
}

}  // namespace zmapi::host
