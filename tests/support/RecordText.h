#pragma once
// Everything an object-model editor holds, as the record it would write: two
// editors with the same text hold the same state.
#include "RebuilderBaseImp.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>

inline std::string stateOf(const ocm3D::RebuilderBaseImp& editor) {
  pugi::xml_document record;
  pugi::xml_node node = record.append_child("state");
  editor.saveRecord(node);
  std::ostringstream out;
  record.save(out);
  return out.str();
}
