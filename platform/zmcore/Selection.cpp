/*
 * Keeps two per-document sets of objects, the selected ones and the highlighted ones, and writes
 * each change to the journal. Both managers are created by factories registered during static
 * initialization, and those factories give nothing for a document that is not 3D. The two sets
 * share no state, so clearing one leaves the other as it was.
 */
#include "Selection.h"

#include "Host.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace zmapi::host {

namespace {

// The conversion to IModelObject comes out null both for a null handle and for an object without
// that interface, so the original handle is tested to tell the two apart.
std::wstring nameOf(const SmartPtr<IAPIObject>& object) {
  SmartPtr<IModelObject> model(object);
  if (!model) return object ? L"(object)" : L"(none)";
  return L"\"" + model->GetName() + L"\"";
}

std::wstring names(const std::vector<SmartPtr<IAPIObject>>& objects) {
  std::wstring text;
  // nameOf never returns an empty string, so text is empty only before the first item and no
  // leading space appears.
  for (const SmartPtr<IAPIObject>& o : objects) text += (text.empty() ? L"" : L" ") + nameOf(o);
  return text;
}

// The selection keeps its objects in the order they were selected, with an
// index by identity, so selecting or unselecting one object costs the same
// however many are selected.
class SelectionManager final : public Object<ISelectionManager> {
public:
  bool Select(const std::vector<SmartPtr<IAPIObject>>& objects) override {
    // Journaled before filtering, so the entry also lists objects that the loop skips or that are
    // already selected.
    journal().add({JournalKind::Highlight, 0, 0, L"select " + names(objects), L""});
    bool any = false;
    for (const SmartPtr<IAPIObject>& o : objects) {
      SmartPtr<IZenmarAPIObject> object(o);
      if (!object) continue;
      any = true;
      // The counter advances only when the identity is new. Selecting A, B, A gives A 0 and B 1
      // and leaves m_next at 2; unselecting A and selecting it again gives it 2, so it then
      // follows B.
      if (m_order.emplace(identity(object), m_next).second) m_selected.emplace(m_next++, object);
    }
    // True means at least one object was usable, even if it was already selected.
    return any;
  }
  bool Unselect(const SmartPtr<IAPIObject>& object) override {
    // An object that does not convert looks up the null identity, which Select never stores, so
    // the result is false.
    auto it = m_order.find(identity(SmartPtr<IZenmarAPIObject>(object)));
    if (it == m_order.end()) return false;
    // The order number is read through the iterator, so this erase must come before the one that
    // invalidates it.
    m_selected.erase(it->second);
    m_order.erase(it);
    journal().add({JournalKind::Highlight, 0, 0, L"unselect " + nameOf(object), L""});
    return true;
  }
  void UnselectAll() override {
    m_selected.clear();
    m_order.clear();
    journal().add({JournalKind::Highlight, 0, 0, L"unselect all", L""});
  }
  std::vector<SmartPtr<IZenmarAPIObject>> GetSelectedObjects() const override {
    std::vector<SmartPtr<IZenmarAPIObject>> result;
    result.reserve(m_selected.size());
    for (const auto& [order, object] : m_selected) result.push_back(object);
    return result;
  }

private:
  // Every handle of one object answers the same IAPIObject.
  static const void* identity(const SmartPtr<IZenmarAPIObject>& object) { return SmartPtr<IAPIObject>(object).get(); }

  std::map<std::uint64_t, SmartPtr<IZenmarAPIObject>> m_selected;  // by the order of selecting
  // Maps identity to the key in m_selected; both maps must change together. The address is only
  // compared, never dereferenced.
  std::unordered_map<const void*, std::uint64_t> m_order;
  std::uint64_t m_next = 0;
};

class ChooseManager final : public Object<IChooseManager> {
public:
  int GetChooserType() const override { return m_type; }
  void SetChooserType(int type) override { m_type = type; }
  bool Choose(const std::vector<SmartPtr<IZenmarAPIObject>>& objects) override {
    std::vector<SmartPtr<IAPIObject>> all(objects.begin(), objects.end());
    journal().add({JournalKind::Highlight, 0, m_type, fmt::format(L"choose (kind {}) ", m_type) + names(all), L""});
    bool any = false;
    for (const SmartPtr<IZenmarAPIObject>& o : objects) {
      if (!o) continue;
      any = true;
      // A repeated object keeps its place in the list and takes the current type, so each object
      // has one entry. The search is linear in the number chosen.
      auto it = std::find_if(m_chosen.begin(), m_chosen.end(), [&](const auto& c) { return isSameObject(c.first, o); });
      if (it == m_chosen.end())
        m_chosen.emplace_back(o, m_type);
      else
        it->second = m_type;
    }
    return any;
  }
  void UnchooseAll() override {
    m_chosen.clear();
    journal().add({JournalKind::Highlight, 0, 0, L"unhighlight all", L""});
  }
  std::vector<SmartPtr<IZenmarAPIObject>> GetChosenObjects() const override {
    std::vector<SmartPtr<IZenmarAPIObject>> result;
    for (const auto& [o, type] : m_chosen) result.push_back(o);
    return result;
  }
  int GetChosenType(const SmartPtr<IAPIObject>& object) const override {
    for (const auto& [o, type] : m_chosen)
      if (isSameObject(o, object)) return type;
    return -1;
  }

private:
  // Applies to later Choose calls only; entries already in m_chosen keep the type stored with
  // them.
  int m_type = zmChMLevel1ColorBase;
  std::vector<std::pair<SmartPtr<IZenmarAPIObject>, int>> m_chosen;
};

template <class T>
Document::ExtensionFactory madeFor3D() {
  return [](Document& doc) -> SmartPtr<IAPIObject> {
    if (!doc.is3D()) return {};
    return SmartPtr<IAPIObject>(makeObject<T>());
  };
}

// The constant exists for its initializer, which runs the registrations; its value is not read.
[[maybe_unused]] const bool registered = [] {
  Document::registerExtension(ISelectionManager::IID, madeFor3D<SelectionManager>());
  Document::registerExtension(IChooseManager::IID, madeFor3D<ChooseManager>());
  return true;
}();

}  // namespace

}  // namespace zmapi::host
