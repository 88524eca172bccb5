#pragma once
// The module's resource-name table and its registration with the host's
// resource loader.
#include "ResourceLoader.h"

#include <string_view>
#include <utility>

using ResourceRow = std::pair<ResourceName, ResourceNum>;

// Every resource of the module: its name and kind, its number and kind.
extern const ResourceRow g_idArr[];
extern const std::size_t g_idArrSize;

// Fills the host's id table with every row; an existing key keeps its value.
void Load(ResourceIdTable& table);

// Registers the module's name with the loader on the first call and makes
// the module's handle; every call returns that handle.
ResourceModuleHandle InitResourceModuleHandle(ResourceLoadFunction loadFunction, std::wstring_view moduleTargetName);
// The handle of a unique object of the module.
ResourceModuleHandle CreateGlobalInstance();
// The same registration, then the handle replaced by `inst`.
void SetModuleInstance(void* inst);

extern ResourceModuleHandle g_resModuleInstance;
