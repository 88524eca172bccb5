#pragma once
// The host's resource loader. A library registers its name with a function
// that fills the host's id table (resource name and kind → number); the host
// then resolves the library's texts by number through the library's resource
// module handle, and finds the library's file from the same handle.
#include "ResourcesExport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

enum class ResourceIdType : unsigned { string = 0, rcdata = 1, ununiq = 2, menu = 3, cursor = 4 };

struct ResourceName {
  std::wstring_view m_ids;
  ResourceIdType m_t = ResourceIdType::string;
  bool operator==(const ResourceName& o) const { return m_ids == o.m_ids && m_t == o.m_t; }
  bool operator<(const ResourceName& o) const {
    return m_ids != o.m_ids ? m_ids < o.m_ids : m_t < o.m_t;
  }
};

struct ResourceNum {
  unsigned m_id = 0;
  ResourceIdType m_t = ResourceIdType::string;
};

struct ResourceNameHash {
  std::size_t operator()(const ResourceName& n) const {
    return std::hash<std::wstring_view>{}(n.m_ids) ^ static_cast<std::size_t>(n.m_t);
  }
};

using ResourceIdTable = std::unordered_map<ResourceName, unsigned, ResourceNameHash>;
using ResourceLoadFunction = void (*)(ResourceIdTable&);

// A library's resource module: an address inside the library's own binary.
using ResourceModuleHandle = const void*;

class RESOURCES_EXPORT ResourceLoader {
public:
  // Registers a library's name and id-loading function; the host calls the
  // function at once to fill the library's id table.
  void registerModule(std::wstring_view name, ResourceLoadFunction load);
  void unregisterModule(std::wstring_view name, ResourceLoadFunction load);
  bool isRegistered(std::wstring_view name) const;
  int registrationCount(std::wstring_view name) const;

  // The number registered for a name and kind, or 0.
  unsigned idOf(std::wstring_view module, std::wstring_view name, ResourceIdType kind) const;
  // The text of string resource `id` of the library behind `handle`: empty
  // for 0, for an unknown id and for a handle of no registered library.
  std::wstring text(int id, ResourceModuleHandle handle) const;
  // The same text as the library's registration holds it, for a caller that
  // reads it at once: it stays as long as the library stays registered.
  const std::wstring& storedText(int id, ResourceModuleHandle handle) const;
  // The items of the library's menu (menu rows other than the menu itself),
  // in id order, with their texts.
  std::vector<std::pair<unsigned, std::wstring>> menuItems(ResourceModuleHandle handle) const;

private:
  struct Module {
    std::wstring name;
    ResourceLoadFunction load;
    ResourceIdTable ids;
    std::unordered_map<unsigned, std::wstring> textOf;  // id → its text
  };
  const Module* moduleOf(ResourceModuleHandle handle) const;
  std::vector<Module> m_modules;
};

RESOURCES_EXPORT ResourceLoader& GetResourceLoader();

// A string resource by number, as the host resolves it.
class RESOURCES_EXPORT ItResId {
public:
  ItResId(int id, ResourceModuleHandle handle) : m_id(id), m_handle(handle) {}
  std::wstring text() const;
  // The text as ResourceLoader::storedText gives it.
  const std::wstring& storedText() const;
  operator std::wstring() const { return text(); }
  int id() const { return m_id; }

private:
  int m_id;
  ResourceModuleHandle m_handle;
};

// The full path of the binary file that holds `handle`.
RESOURCES_EXPORT std::wstring GetModuleFilePath(ResourceModuleHandle handle);

// The texts of a library's resource file, keyed by resource name or by
// number (for ids that have no name); empty when the host has no file for it.
RESOURCES_EXPORT const std::unordered_map<std::wstring, std::wstring>& resourceTexts(std::wstring_view module);
