#include "res/Resources.h"

#include "GlobalDefines.h"

namespace {

// Keeps the module's name registered with the host's resource loader for
// as long as the module is loaded.
struct Resources {
  Resources(ResourceLoadFunction load, std::wstring_view name) : m_moduleTargetName(name), m_load(load) {
    GetResourceLoader().registerModule(m_moduleTargetName, m_load);
  }
  ~Resources() { GetResourceLoader().unregisterModule(m_moduleTargetName, m_load); }
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  std::wstring_view m_moduleTargetName;
  ResourceLoadFunction m_load;
};

ResourceModuleHandle& handleSlot() {
  static ResourceModuleHandle handle = nullptr;
  return handle;
}

}  // namespace

void Load(ResourceIdTable& table) {
  for (std::size_t i = 0; i < g_idArrSize; ++i) table.emplace(g_idArr[i].first, g_idArr[i].second.m_id);
}

ResourceModuleHandle CreateGlobalInstance() {
  struct Instance {
    const void* self;
  };
  static Instance instance{&instance};
  return instance.self;
}

ResourceModuleHandle InitResourceModuleHandle(ResourceLoadFunction loadFunction, std::wstring_view moduleTargetName) {
  static Resources resources(loadFunction, moduleTargetName);
  ResourceModuleHandle& handle = handleSlot();
  if (!handle) handle = CreateGlobalInstance();
  return handle;
}

void SetModuleInstance(void* inst) {
  InitResourceModuleHandle(Load, L"Torvela");
  handleSlot() = inst;
}

ResourceModuleHandle ModuleInstance() {
  return InitResourceModuleHandle(Load, L"Torvela");
}

// The registration happens when the module is loaded, before the host calls it.
ResourceModuleHandle g_resModuleInstance = ModuleInstance();
