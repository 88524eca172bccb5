/*
 * Keeps one process-wide list of table-style library files, each with a use flag. One function
 * hands out that list itself; the other goes through the current application's system settings.
 */
#include "TableStyles.h"

#include "Host.h"
#include "TableStyleLibraries.h"

namespace zmapi {

namespace {

class LibItem final : public Object<ILibItemSettings> {
public:
  LibItem(std::wstring file, bool use) : m_file(std::move(file)), m_use(use) {}
  std::wstring GetFileName() const override { return m_file; }
  bool GetUse() const override { return m_use; }
  void SetUse(bool use) override { m_use = use; }

private:
  std::wstring m_file;
  bool m_use;
};

class LibArray final : public Object<ILibArraySettings> {
public:
  int GetCount() const override { return static_cast<int>(m_items.size()); }
  SmartPtr<ILibItemSettings> GetItem(int index) const override {
    if (index < 0 || index >= GetCount()) return {};
    return m_items[static_cast<std::size_t>(index)];
  }
  bool Add(const std::wstring& fileName, bool use) override {
    if (fileName.empty()) return false;
    // Names are compared exactly, so two spellings that differ only in case become two entries.
    for (const SmartPtr<ILibItemSettings>& item : m_items)
      if (item->GetFileName() == fileName) return false;
    m_items.push_back(SmartPtr<ILibItemSettings>(makeObject<LibItem>(fileName, use)));
    return true;
  }
  void Clear() override { m_items.clear(); }

private:
  std::vector<SmartPtr<ILibItemSettings>> m_items;
};

}  // namespace

namespace host {

SmartPtr<ILibArraySettings> tableStyleLibraryList() {
  // Made on the first call and shared afterwards: an Add or Clear through one pointer is seen by
  // whoever holds another.
  static SmartPtr<ILibArraySettings> libraries(makeObject<LibArray>());
  return libraries;
}

SmartPtr<ILibArraySettings> tableStyleLibraries() {
  // Without an application or its settings the result is an empty pointer, so callers must test
  // it.
  Application* app = Application::current();
  SmartPtr<ISystemSettings> settings = app ? app->GetSystemSettings() : SmartPtr<ISystemSettings>();
  return settings ? settings->GetTableStyleLibraries() : SmartPtr<ILibArraySettings>();
}

}  // namespace host

}  // namespace zmapi
