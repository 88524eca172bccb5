#pragma once
// The host's list of table-style libraries: the files whose table styles
// the host's report tables may use, each switched on or off for use.
#include "Interfaces.h"

#include <string>
#include <vector>

namespace zmapi {

struct ZM_EXPORT ILibItemSettings : IAPIObject {
  ZM_INTERFACE(ILibItemSettings, 1540, IAPIObject)
  virtual std::wstring GetFileName() const = 0;
  virtual bool GetUse() const = 0;
  virtual void SetUse(bool use) = 0;
};

struct ZM_EXPORT ILibArraySettings : IAPIObject {
  ZM_INTERFACE(ILibArraySettings, 1541, IAPIObject)
  virtual int GetCount() const = 0;
  virtual SmartPtr<ILibItemSettings> GetItem(int index) const = 0;
  // Adds a library file at the end, in use when `use`; false for an empty
  // name or one the list holds already.
  virtual bool Add(const std::wstring& fileName, bool use) = 0;
  // Empties the list (the host's side, to start from a known list).
  virtual void Clear() = 0;
};

}  // namespace zmapi
