#pragma once

#include "MbExport.h"
#include "MbMath.h"

// The versions under which the kernel computes. There is one process-wide
// container; its math version is fixed for this build of the kernel, so a
// caller that passes it on gets today's behaviour.
class MB_EXPORT VersionContainer {
public:
  // The math version of this kernel: 0x01000000, that is 1.0.0.0 packed one
  // byte per part.
  static constexpr VERSION currentMathVersion = 0x01000000;

  static const VersionContainer& defaultVersionContainer();

  VERSION GetMathVersion() const { return m_mathVersion; }

private:
  VersionContainer() = default;
  VERSION m_mathVersion = currentMathVersion;
};
