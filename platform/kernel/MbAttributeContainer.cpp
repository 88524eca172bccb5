/*
 * Stores a colour, a selection flag and a list of attributes in which AddAttribute keeps one entry
 * per simple kind and one per name for named kinds. Copying duplicates each attribute, so changing
 * one in a copy leaves the source alone.
 */
#include "MbAttributeContainer.h"

#include <algorithm>
#include <utility>

namespace {

bool isNamedKind(MbeAttributeType type) { return type == at_BoolAttribute || type == at_PlacementAttribute; }

} // namespace

MbAttributeContainer::MbAttributeContainer(const MbAttributeContainer& other)
    : m_color(other.m_color), m_selected(other.m_selected) {
  m_attributes.reserve(other.m_attributes.size());
  for (const SPtr<MbAttribute>& attribute : other.m_attributes)
    m_attributes.push_back(attribute->Duplicate());
}

MbAttributeContainer& MbAttributeContainer::operator=(const MbAttributeContainer& other) {
  if (this != &other) {
    // The copy is finished before anything here changes, so a throwing Duplicate leaves this
    // container as it was. The next line needs a real move assignment, or it would call this
    // operator again without end.
    MbAttributeContainer copy(other);
    *this = std::move(copy);
  }
  return *this;
}

MbAttributeContainer::~MbAttributeContainer() = default;

// A null `name` matches on kind alone. The container still owns the result, which dies when it is
// replaced or removed.
MbAttribute* MbAttributeContainer::Find(MbeAttributeType type, const std::wstring* name) const {
  for (const SPtr<MbAttribute>& attribute : m_attributes) {
    if (attribute->AttributeType() == type && (!name || attribute->GetName() == *name))
      return attribute.get();
  }
  return nullptr;
}

void MbAttributeContainer::AddAttribute(SPtr<MbAttribute> attribute) {
  if (!attribute)
    return;
  const MbeAttributeType type = attribute->AttributeType();
  // Points into the incoming attribute, which is moved from only after the last comparison.
  const std::wstring* name = isNamedKind(type) ? &attribute->GetName() : nullptr;
  for (SPtr<MbAttribute>& existing : m_attributes) {
    if (existing->AttributeType() == type && (!name || existing->GetName() == *name)) {
      existing = std::move(attribute);
      return;
    }
  }
  m_attributes.push_back(std::move(attribute));
}

MbAttribute* MbAttributeContainer::GetSimpleAttribute(MbeAttributeType type) const { return Find(type, nullptr); }

MbBoolAttribute* MbAttributeContainer::GetBoolAttribute(const std::wstring& name) const {
  return dynamic_cast<MbBoolAttribute*>(Find(at_BoolAttribute, &name));
}

MbPlacementAttribute* MbAttributeContainer::GetPlacementAttribute(const std::wstring& name) const {
  return dynamic_cast<MbPlacementAttribute*>(Find(at_PlacementAttribute, &name));
}

bool MbAttributeContainer::RemoveAttributes(MbeAttributeType type) {
  // For a named kind this removes the entries of every name.
  return std::erase_if(m_attributes, [type](const SPtr<MbAttribute>& a) { return a->AttributeType() == type; }) > 0;
}
