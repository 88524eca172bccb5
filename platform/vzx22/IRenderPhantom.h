#pragma once
// A preview drawn for a process: rebuilt and redrawn on demand, shown or
// hidden, highlighted, and cleared from the view.
#include "Vzx22Export.h"

#include <cstdint>

namespace vzx22 {

class VZX22_EXPORT IRenderPhantom {
public:
  // Whether the last rebuild succeeded.
  virtual bool isSuccessUpdate() const = 0;
  // Whether nothing is drawn.
  virtual bool isEmpty() const = 0;
  virtual bool redrawPhantom() = 0;
  virtual void clearPhantom() = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void updateHighlighting(bool highlight) = 0;
  virtual void highlightFace(std::uint32_t id) = 0;
  virtual ~IRenderPhantom() = default;
};

}  // namespace vzx22
