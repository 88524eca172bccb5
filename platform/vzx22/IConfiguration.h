#pragma once
// A library's stored settings of a document: read from and written to the
// document's named-text store under the configuration's own name.
#include "Interfaces.h"
#include "Vzx22Export.h"

#include <string>

namespace vzx22 {

class VZX22_EXPORT IConfiguration {
public:
  virtual void readConfig(zmapi::SmartPtr<zmapi::IUserDataStorage>& storage, const std::wstring& appPassword) = 0;
  virtual void writeConfig(zmapi::SmartPtr<zmapi::IUserDataStorage>& storage,
                           const std::wstring& appPassword) const = 0;
  virtual std::wstring getCfgName() const = 0;
  virtual ~IConfiguration() = default;
};

}  // namespace vzx22
