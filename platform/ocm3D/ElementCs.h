#pragma once
// What a ply or a core keeps of its coordinate system beside the system
// itself: whether it uses its layup's system or its own, how its own system
// follows the surface, and the direction in which its angles count.
#include "Enums.h"

namespace ocm3D {

class ElementCs {
public:
  bool useLayupLcs() const { return m_useLayupLcs; }
  void setUseLayupLcs(bool use) { m_useLayupLcs = use; }
  LcsMoveOption getLCSOption() const { return m_lcsOption; }
  void setLCSOption(LcsMoveOption option) { m_lcsOption = option; }
  bool isLeftCS() const { return m_leftCS; }
  void setLeftCS(bool left) { m_leftCS = left; }

protected:
  template <class Self, class Io>
  static void transferCs(Self& self, Io& io) {
    io.flag("useLayupLcs", self.m_useLayupLcs);
    io.kind("lcsOption", self.m_lcsOption, static_cast<int>(LcsMoveOption::Standard),
            static_cast<int>(LcsMoveOption::Parallel));
    io.flag("leftCS", self.m_leftCS);
  }
  void assignCs(const ElementCs& other) { *this = other; }

  bool m_useLayupLcs = true;
  LcsMoveOption m_lcsOption = LcsMoveOption::Standard;
  bool m_leftCS = true;
};

// Where a physical value of an element comes from: nowhere yet, its
// material, or the user.
enum class TolmeraPropertyStatus : int { notDefined = 0, defined = 1, userDefined = 2 };

}  // namespace ocm3D
