#pragma once
// The controls of the host's property panel. A process builds them through
// the panel builder and addresses them afterwards by id; the host keeps every
// state a process sets (values, items, checks, marks, selection, ranges,
// visibility, enabling, read-only, the active-field mark, additional buttons,
// settings) so that it can be read back and shown.
#include "Enums.h"
#include "SmartPtr.h"

#include <string>
#include <vector>

namespace zmapi {

// The kinds of controls the panel builder makes. Values the host gives
// elsewhere are kept; the kinds from zmControlHatchStyle on are this host's.
enum ControlTypeEnum : int {
  zmControlUnknown = 0,
  zmControlEditInt = 2,
  zmControlEditReal = 3,
  zmControlEditStr = 4,
  zmControlTextButton = 13,
  zmControlEditLength = 19,
  zmControlBmpList = 24,
  zmControlLineStyle = 27,
  zmControlEditCheckBox = 29,
  zmControlTwinSwitcher = 36,
  zmControlAggregateTriple = 40,
  zmControlUVEdit = 48,
  zmControlHatchStyle = 50,
  zmControlListAngle = 51,
  zmControlListInt = 52,
  zmControlOpticalProps = 53,
  zmControlSlider = 54,
  zmControlFileName = 55,
  zmControlStringList = 56,
  zmControlEditList = 57,
  zmControlGrid = 58,
  zmControlCheckBox = 59,
  zmControlColor = 60,
  zmControlMultiButton = 61,
  zmControlLinkButton = 62,
  zmControlToolBar = 63,
  zmControlTab = 64,
  zmControlGroup = 65,
};

enum ButtonTypeEnum : int {
  zmPushButton = 0,
  zmRadioButton = 2,
};

enum EditListTypeEnum : int {
  zmEditList = 0,
  zmCheckList = 1,
};

// The command a list's own delete button sends.
constexpr int zmListItemDelete = 2;

enum TwinSwitcherStateEnum : int {
  zmTwinSwitcherPos1 = 1,
  zmTwinSwitcherPos2 = 2,
};

// Marks a row of an edit list can carry.
enum RowMarkEnum : int {
  zmRowMarkNone = 0,
  zmRowMarkMissing = 1,
  zmRowMarkWarning = 2,
  zmRowMarkCurrent = 3,
};

// Settings of an edit list (SetSetting index; value 1 on, 0 off).
enum EditListSettingEnum : int {
  zmListCheckBoxes = 0,   // one check box per row, changes reported to the process
  zmListRowMarks = 1,     // a mark per row
  zmListMultiSelect = 2,  // several rows selected at once
  zmListEditRows = 3,     // row texts edited in place
};

// Setting of an edit (SetSetting index): the point edit, a field that takes
// a picked point.
constexpr int zmEditPointEdit = 0;

// The optical properties of a surface: its colour and its lighting.
struct OpticalProperties {
  COLORREF color = 0;
  double ambient = 0.0, diffuse = 0.0, specularity = 0.0, shininess = 0.0, transparency = 0.0, emission = 0.0;
  bool operator==(const OpticalProperties&) const = default;
};

struct IPropertyToolBar;

struct ZM_EXPORT IPropertyControl : IAPIObject {
  ZM_INTERFACE(IPropertyControl, 1200, IAPIObject)
  // The id the process registered the control under (0 before that).
  virtual int GetId() const = 0;
  virtual ControlTypeEnum GetControlType() const = 0;
  virtual void SetEnable(bool enable) = 0;
  virtual bool GetEnable() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool GetReadOnly() const = 0;
  // The active-field mark: the field the next pick goes to.
  virtual void SetActive(bool active) = 0;
  virtual bool GetActive() const = 0;
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual std::wstring GetCaption() const = 0;
  virtual void SetTips(const std::wstring& tips) = 0;
  virtual std::wstring GetTips() const = 0;
  virtual void SetWarning(bool warning) = 0;
  virtual bool GetWarning() const = 0;
  // Host settings by index, whose meaning depends on the kind (0 when unset).
  virtual void SetSetting(int index, int value) = 0;
  virtual int GetSetting(int index) const = 0;

  // Additional buttons beside the field; pressing one sends its id to the
  // process's OnControlCommand. A check button shows a pressed state, which
  // the process sets: while it hears of a press the state is still the one
  // the button showed before it.
  virtual bool AddAdditionalButton(int id, int icon, const std::wstring& tips, const std::wstring& font,
                                   bool checkButton) = 0;
  virtual std::vector<int> GetAdditionalButtonIds() const = 0;
  virtual void SetAdditionalButtonPressed(int id, bool pressed) = 0;
  virtual bool GetAdditionalButtonPressed(int id) const = 0;
  virtual void SetAdditionalButtonEnable(int id, bool enable) = 0;
  virtual bool GetAdditionalButtonEnable(int id) const = 0;
  // A hidden button is not shown and cannot be pressed.
  virtual void SetAdditionalButtonVisible(int id, bool visible) = 0;
  virtual bool GetAdditionalButtonVisible(int id) const = 0;
};

// A drop-down list of texts.
struct ZM_EXPORT IPropertyList : IPropertyControl {
  ZM_INTERFACE(IPropertyList, 1201, IPropertyControl)
  virtual void ClearList() = 0;
  virtual void AddItem(const std::wstring& text) = 0;
  virtual int GetItemCount() const = 0;
  virtual std::wstring GetItem(int index) const = 0;
  // The index of the first item with exactly this text, or -1.
  virtual int IndexOf(const std::wstring& text) const = 0;
  // The shown text; it need not be one of the items.
  virtual void SetValue(const std::wstring& text) = 0;
  virtual std::wstring GetValue() const = 0;
  // Shows item `index` (-1: nothing); an index outside the items is refused.
  virtual bool SetCurrentIndex(int index) = 0;
  virtual int GetCurrentIndex() const = 0;
};

// A list of rows with check boxes, marks and selection, and a tool bar.
struct ZM_EXPORT IPropertyEditList : IPropertyControl {
  ZM_INTERFACE(IPropertyEditList, 1202, IPropertyControl)
  virtual EditListTypeEnum GetListType() const = 0;
  virtual void ClearList() = 0;
  // Adds a row at the end and answers its index.
  virtual int AddRow(const std::wstring& text) = 0;
  virtual bool RemoveRow(int row) = 0;
  virtual int GetRowCount() const = 0;
  virtual std::wstring GetRowText(int row) const = 0;
  virtual bool SetRowText(int row, const std::wstring& text) = 0;
  virtual bool SetRowCheck(int row, bool check) = 0;
  virtual bool GetRowCheck(int row) const = 0;
  virtual bool SetRowMark(int row, RowMarkEnum mark) = 0;
  virtual RowMarkEnum GetRowMark(int row) const = 0;
  virtual bool SetRowSelected(int row, bool selected) = 0;
  virtual bool GetRowSelected(int row) const = 0;
  // The current row, -1 for none.
  virtual bool SetCurrentRow(int row) = 0;
  virtual int GetCurrentRow() const = 0;
  virtual SmartPtr<IPropertyToolBar> GetToolBar() = 0;
};

// A table of texts; row 0 holds the column titles.
struct ZM_EXPORT IPropertyGrid : IPropertyControl {
  ZM_INTERFACE(IPropertyGrid, 1203, IPropertyControl)
  virtual void SetColumnCount(int count) = 0;
  virtual int GetColumnCount() const = 0;
  // Rows beyond the count are dropped; new rows are empty.
  virtual void SetRowCount(int count) = 0;
  virtual int GetRowCount() const = 0;
  virtual bool SetColumnWidth(int column, int width) = 0;
  virtual int GetColumnWidth(int column) const = 0;
  // Writing a cell outside the grid makes the grid large enough.
  virtual bool SetCellText(int row, int column, const std::wstring& text) = 0;
  virtual std::wstring GetCellText(int row, int column) const = 0;
  virtual bool SetCellEditable(int row, int column, bool editable) = 0;
  virtual bool GetCellEditable(int row, int column) const = 0;
  // The current row (0: the title row, i.e. none) and column.
  virtual void SetCurrentRow(int row) = 0;
  virtual int GetCurrentRow() const = 0;
  virtual void SetCurrentColumn(int column) = 0;
  virtual int GetCurrentColumn() const = 0;
  virtual bool SetRowSelected(int row, bool selected) = 0;
  virtual bool GetRowSelected(int row) const = 0;
  // Redraws the grid.
  virtual void Refresh() = 0;
  virtual int GetRefreshCount() const = 0;
  virtual SmartPtr<IPropertyToolBar> GetToolBar() = 0;
};

// An edit of a number (int, real, length) or of a text.
struct ZM_EXPORT IPropertyEdit : IPropertyControl {
  ZM_INTERFACE(IPropertyEdit, 1204, IPropertyControl)
  virtual void SetValue(double value) = 0;
  virtual double GetValue() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual std::wstring GetText() const = 0;
  // The range a user's entry must lie in; a number edit has none until set.
  virtual void SetRange(double minValue, double maxValue) = 0;
  virtual double GetMin() const = 0;
  virtual double GetMax() const = 0;
  virtual void SetPredefinedNumbers(const std::vector<double>& numbers) = 0;
  virtual std::vector<double> GetPredefinedNumbers() const = 0;
  // The text shown while the field is empty.
  virtual void SetPlaceholder(const std::wstring& text) = 0;
  virtual std::wstring GetPlaceholder() const = 0;
};

// An edit with a check box: an object field whose check tells validity.
struct ZM_EXPORT IPropertyEditCheckBox : IPropertyEdit {
  ZM_INTERFACE(IPropertyEditCheckBox, 1205, IPropertyEdit)
  virtual void SetCheck(bool check) = 0;
  virtual bool GetCheck() const = 0;
};

struct ZM_EXPORT IPropertyTwinSwitcher : IPropertyControl {
  ZM_INTERFACE(IPropertyTwinSwitcher, 1206, IPropertyControl)
  virtual bool SetStateText(int state, const std::wstring& text) = 0;
  virtual std::wstring GetStateText(int state) const = 0;
  // State 1 or 2; other values are refused.
  virtual bool SetState(int state) = 0;
  virtual int GetState() const = 0;
};

// A list of items with a text and an icon of an icon font.
struct ZM_EXPORT IPropertyBmpList : IPropertyControl {
  ZM_INTERFACE(IPropertyBmpList, 1207, IPropertyControl)
  virtual void ClearList() = 0;
  virtual void AddItem(const std::wstring& text, int icon, const std::wstring& font) = 0;
  virtual int GetItemCount() const = 0;
  virtual std::wstring GetItemText(int index) const = 0;
  virtual int GetItemIcon(int index) const = 0;
  virtual std::wstring GetItemFont(int index) const = 0;
  virtual bool SetCurrentIndex(int index) = 0;
  virtual int GetCurrentIndex() const = 0;
};

// A choice of line style.
struct ZM_EXPORT IPropertyStyleList : IPropertyControl {
  ZM_INTERFACE(IPropertyStyleList, 1208, IPropertyControl)
  virtual void SetStyle(int style) = 0;
  virtual int GetStyle() const = 0;
};

// The tool bar of a list or grid; a press sends the button id to the
// process's OnControlCommand with the list or grid as the control.
struct ZM_EXPORT IPropertyToolBar : IPropertyControl {
  ZM_INTERFACE(IPropertyToolBar, 1209, IPropertyControl)
  virtual bool AddButton(int id, int icon, int position) = 0;
  virtual bool SetButtonTip(int id, const std::wstring& tip) = 0;
  virtual std::wstring GetButtonTip(int id) const = 0;
  virtual int GetButtonIcon(int id) const = 0;
  virtual std::vector<int> GetButtonIds() const = 0;
  virtual bool SetButtonEnable(int id, bool enable) = 0;
  virtual bool GetButtonEnable(int id) const = 0;
  virtual void SetStyle(int style, const std::wstring& text) = 0;
  virtual int GetStyle() const = 0;
  // Adds the list's delete button (command zmListItemDelete).
  virtual void AddDeleteCommand() = 0;
  virtual bool HasDeleteCommand() const = 0;
  // A hidden button cannot be pressed; a pressed one is shown held down.
  virtual bool SetButtonVisible(int id, bool visible) = 0;
  virtual bool GetButtonVisible(int id) const = 0;
  virtual bool SetButtonPressed(int id, bool pressed) = 0;
  virtual bool GetButtonPressed(int id) const = 0;
};

struct ZM_EXPORT IPropertyFileName : IPropertyControl {
  ZM_INTERFACE(IPropertyFileName, 1210, IPropertyControl)
  virtual void SetFileName(const std::wstring& name) = 0;
  virtual std::wstring GetFileName() const = 0;
  virtual void SetFilter(const std::wstring& filter) = 0;
  virtual std::wstring GetFilter() const = 0;
  virtual void SetPrompt(const std::wstring& prompt) = 0;
  virtual std::wstring GetPrompt() const = 0;
};

struct ZM_EXPORT IPropertyCheckBox : IPropertyControl {
  ZM_INTERFACE(IPropertyCheckBox, 1211, IPropertyControl)
  virtual void SetCheck(bool check) = 0;
  virtual bool GetCheck() const = 0;
};

struct ZM_EXPORT IPropertyColor : IPropertyControl {
  ZM_INTERFACE(IPropertyColor, 1212, IPropertyControl)
  virtual void SetColor(COLORREF color) = 0;
  virtual COLORREF GetColor() const = 0;
};

// A row of push or radio buttons; a press sends the button id to the
// process's OnControlCommand. Checking a radio button unchecks the others.
struct ZM_EXPORT IPropertyMultiButton : IPropertyControl {
  ZM_INTERFACE(IPropertyMultiButton, 1213, IPropertyControl)
  virtual ButtonTypeEnum GetButtonType() const = 0;
  virtual bool AddButton(int id, int icon, const std::wstring& text, bool checked, bool enabled) = 0;
  virtual std::vector<int> GetButtonIds() const = 0;
  virtual bool SetButtonCheck(int id, bool check) = 0;
  virtual bool GetButtonCheck(int id) const = 0;
  virtual bool SetButtonEnable(int id, bool enable) = 0;
  virtual bool GetButtonEnable(int id) const = 0;
  // A hidden button is not shown and cannot be pressed.
  virtual bool SetButtonVisible(int id, bool visible) = 0;
  virtual bool GetButtonVisible(int id) const = 0;
};

// An edit of a pair of surface parameters.
struct ZM_EXPORT IPropertyUVEdit : IPropertyControl {
  ZM_INTERFACE(IPropertyUVEdit, 1214, IPropertyControl)
  virtual void SetUV(double u, double v) = 0;
  virtual double GetU() const = 0;
  virtual double GetV() const = 0;
};

// Three number edits in one row.
struct ZM_EXPORT IPropertyAggregate : IPropertyControl {
  ZM_INTERFACE(IPropertyAggregate, 1215, IPropertyControl)
  virtual int GetControlCount() const = 0;
  virtual SmartPtr<IPropertyEdit> GetControl(int index) const = 0;
};

struct ZM_EXPORT IPropertyTextButton : IPropertyControl {
  ZM_INTERFACE(IPropertyTextButton, 1216, IPropertyControl)
  virtual void SetText(const std::wstring& text) = 0;
  virtual std::wstring GetText() const = 0;
};

struct ZM_EXPORT IPropertySlider : IPropertyControl {
  ZM_INTERFACE(IPropertySlider, 1217, IPropertyControl)
  virtual void SetRange(int minValue, int maxValue) = 0;
  virtual int GetMin() const = 0;
  virtual int GetMax() const = 0;
  // A position outside the range is brought into it.
  virtual void SetPosition(int position) = 0;
  virtual int GetPosition() const = 0;
};

struct ZM_EXPORT IPropertyIntList : IPropertyControl {
  ZM_INTERFACE(IPropertyIntList, 1218, IPropertyControl)
  virtual void ClearList() = 0;
  virtual void AddItem(int value) = 0;
  virtual int GetItemCount() const = 0;
  virtual int GetItem(int index) const = 0;
  virtual void SetValue(int value) = 0;
  virtual int GetValue() const = 0;
};

struct ZM_EXPORT IPropertyOpticalProps : IPropertyControl {
  ZM_INTERFACE(IPropertyOpticalProps, 1219, IPropertyControl)
  virtual void SetProperties(const OpticalProperties& properties) = 0;
  virtual OpticalProperties GetProperties() const = 0;
};

struct ZM_EXPORT IPropertyLinkButton : IPropertyControl {
  ZM_INTERFACE(IPropertyLinkButton, 1220, IPropertyControl)
  virtual void SetText(const std::wstring& text) = 0;
  virtual std::wstring GetText() const = 0;
};

struct ZM_EXPORT IPropertyHatchList : IPropertyControl {
  ZM_INTERFACE(IPropertyHatchList, 1221, IPropertyControl)
  virtual void SetHatchStyle(int style) = 0;
  virtual int GetHatchStyle() const = 0;
};

// A list of angles whose shown value may also be typed.
struct ZM_EXPORT IPropertyAngleList : IPropertyControl {
  ZM_INTERFACE(IPropertyAngleList, 1222, IPropertyControl)
  virtual void ClearList() = 0;
  virtual void AddItem(double angle) = 0;
  virtual int GetItemCount() const = 0;
  virtual double GetItem(int index) const = 0;
  virtual void SetValue(double angle) = 0;
  virtual double GetValue() const = 0;
};

using IPropertyControlPtr = SmartPtr<IPropertyControl>;

}  // namespace zmapi
