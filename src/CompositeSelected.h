#pragma once
// The selection of layups and elements a process works on: a small tree of
// records keyed by element keys, built from a composite editor's ids and
// refreshed on request. It holds ids and flags only, no pointers into the
// model.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vcm3D {

class ICompositeObjectModelIdAccess;
using CompositeObjectModelIdAccessPtr = std::shared_ptr<ICompositeObjectModelIdAccess>;

class IElementSelection {
public:
  virtual ~IElementSelection() = default;
  virtual const std::wstring& getId() const = 0;
  virtual void setSelected(bool selected) = 0;
  virtual bool isSelected() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisble() const = 0;
};
using ElementSelectionPtr = std::shared_ptr<IElementSelection>;
using ElementSelections = std::vector<ElementSelectionPtr>;

class ILayupSelection {
public:
  virtual ~ILayupSelection() = default;
  virtual const std::wstring& getId() const = 0;
  virtual void setId(const std::wstring& id) = 0;
  virtual void setSelected(bool selected) = 0;
  virtual bool isSelected() const = 0;
  virtual bool anySelected() const = 0;
  virtual const ElementSelections& getSelection() const = 0;
  virtual ElementSelections& getSelection() = 0;
  virtual void setSelection(const ElementSelections& elements) = 0;
  virtual void appendElement(const std::wstring& id, bool selected) = 0;
  // Element i takes flag i, when the lengths are equal.
  virtual void setVisible(const std::vector<bool>& visibleStatus) = 0;
  virtual ElementSelectionPtr getElement(const std::wstring& id) const = 0;
  virtual std::vector<std::wstring> getSelectedElements() const = 0;
};
using LayupSelectionPtr = std::shared_ptr<ILayupSelection>;
using LayupSelections = std::vector<LayupSelectionPtr>;

class ICompositeSelection {
public:
  virtual ~ICompositeSelection() = default;
  virtual void update(const CompositeObjectModelIdAccessPtr editor) = 0;
  virtual void updateLayup(const CompositeObjectModelIdAccessPtr editor, const std::wstring& layupId) = 0;
  virtual void selectLayup(const std::wstring& id, bool select, bool multiSelect) = 0;
  virtual void selectElement(const std::wstring& id, bool select) = 0;
  virtual void selectAll() = 0;
  virtual bool anySelected() const = 0;
  virtual bool anySelected(const std::wstring& id) const = 0;
  // One flag per visible element of each selected layup, in order.
  virtual std::vector<bool> getActiveSelection() const = 0;
  virtual void setActiveSelection(const std::vector<bool>& selection) = 0;
  virtual bool isLayupSelected(const std::wstring& id) const = 0;
  virtual bool isElementSelected(const std::wstring& layupId, const std::wstring& plyId) const = 0;
  virtual LayupSelections getLayups() const = 0;
  virtual LayupSelectionPtr getLayup(const std::wstring& id) const = 0;
};
using CompositeSelectionPtr = std::shared_ptr<ICompositeSelection>;

class ElementSelectionImpl : public IElementSelection {
public:
  ElementSelectionImpl(std::wstring id, bool selected, bool visible)
      : m_selected(selected), m_visible(visible), m_id(std::move(id)) {}
  const std::wstring& getId() const override { return m_id; }
  void setSelected(bool selected) override { m_selected = selected; }
  bool isSelected() const override { return m_selected; }
  void setVisible(bool visible) override { m_visible = visible; }
  bool isVisble() const override { return m_visible; }

private:
  bool m_selected;
  bool m_visible;
  std::wstring m_id;
};

class LayupSelectionImpl : public ILayupSelection {
public:
  const std::wstring& getId() const override { return m_id; }
  void setId(const std::wstring& id) override { m_id = id; }
  void setSelected(bool selected) override { m_selected = selected; }
  bool isSelected() const override { return m_selected; }
  bool anySelected() const override;
  const ElementSelections& getSelection() const override { return m_elementSelection; }
  ElementSelections& getSelection() override { return m_elementSelection; }
  void setSelection(const ElementSelections& elements) override {
    m_elementSelection = elements;
    m_byId.clear();
  }
  void appendElement(const std::wstring& id, bool selected) override;
  // The same, taking the id given; `count` elements are to be appended.
  void appendElement(std::wstring&& id, bool selected);
  void reserveElements(std::size_t count) { m_elementSelection.reserve(count); }
  void setVisible(const std::vector<bool>& visibleStatus) override;
  ElementSelectionPtr getElement(const std::wstring& id) const override;
  std::vector<std::wstring> getSelectedElements() const override;

private:
  // The position of each id's first record, made when a look-up finds it
  // missing or out of date, so that a look-up costs the same however many
  // elements the layup has.
  void indexElements() const;

  bool m_selected = false;
  std::wstring m_id;
  ElementSelections m_elementSelection;
  mutable std::unordered_map<std::wstring, std::size_t> m_byId;
  // The list the index was made of: a look-up that misses makes it again
  // only when the list has changed since.
  mutable const ElementSelectionPtr* m_indexedData = nullptr;
  mutable std::size_t m_indexedSize = 0;
};

class CompositeSelectionImpl : public ICompositeSelection {
public:
  void update(const CompositeObjectModelIdAccessPtr editor) override;
  void updateLayup(const CompositeObjectModelIdAccessPtr editor, const std::wstring& layupId) override;
  void selectLayup(const std::wstring& id, bool select, bool multiSelect) override;
  void selectElement(const std::wstring& id, bool select) override;
  void selectAll() override;
  bool anySelected() const override;
  bool anySelected(const std::wstring& id) const override;
  std::vector<bool> getActiveSelection() const override;
  void setActiveSelection(const std::vector<bool>& selection) override;
  bool isLayupSelected(const std::wstring& id) const override;
  bool isElementSelected(const std::wstring& layupId, const std::wstring& plyId) const override;
  LayupSelections getLayups() const override { return m_layupSelection; }
  LayupSelectionPtr getLayup(const std::wstring& id) const override;

private:
  LayupSelections clear();
  void reset();
  void appendLayup(const std::wstring& id, LayupSelectionPtr layup);
  LayupSelectionPtr mergeLayup(const LayupSelectionPtr& layupItem, std::vector<std::wstring> newElementIds) const;

  LayupSelections m_layupSelection;
};

// A selection over the editor's layups and elements, nothing selected.
CompositeSelectionPtr createCompositeSelection(const CompositeObjectModelIdAccessPtr editor);

}  // namespace vcm3D
