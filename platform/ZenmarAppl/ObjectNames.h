#pragma once
// Names and owners of host objects as libraries ask for them.
#include "Interfaces.h"
#include "ZenmarApplExport.h"

#include <string>

namespace ZenmarAppl {

// The host's next free name for a new object of `type` in the part: the
// stem followed by the first number that no object of that type in the
// part's document has ("Section view 1", "Section view 2", ...).
ZENMARAPPL_EXPORT std::wstring nextEntityName(const zmapi::IPartPtr& part, int type, const std::wstring& stem);
// The model object of the feature that owns the object's feature (the
// container of a view object); empty when there is none.
ZENMARAPPL_EXPORT zmapi::IModelObjectPtr GetOwnFeatureObject(const zmapi::IModelObjectPtr& object);
// The heading the host gives a report on a 3D document: its name and file.
ZENMARAPPL_EXPORT std::wstring MakeHead(const zmapi::IZenmarDocument3DPtr& document);

}  // namespace ZenmarAppl
