#pragma once
// The base of every property-panel process of the module: a command makes
// the process, hands it the command's context and starts it.
#include <string>

class CompositeProcessBase {
public:
  virtual ~CompositeProcessBase() = default;
  virtual bool init(const std::wstring& xmlContext) = 0;
  virtual bool runProcess() = 0;
};
