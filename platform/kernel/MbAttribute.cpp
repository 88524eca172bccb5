/*
 * Each Duplicate copy-constructs its own class, so a copy made through a base pointer keeps its
 * kind, name and value.
 */
#include "MbAttribute.h"

MbAttribute::~MbAttribute() = default;

SPtr<MbAttribute> MbIdentifier::Duplicate() const { return std::make_shared<MbIdentifier>(*this); }

SPtr<MbAttribute> MbVisual::Duplicate() const { return std::make_shared<MbVisual>(*this); }

SPtr<MbAttribute> MbBoolAttribute::Duplicate() const { return std::make_shared<MbBoolAttribute>(*this); }

SPtr<MbAttribute> MbPlacementAttribute::Duplicate() const { return std::make_shared<MbPlacementAttribute>(*this); }
