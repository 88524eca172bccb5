#pragma once
// Keeping what a newer writer put into a stored XML text: when a text is
// written over one stored before, the attributes and child elements of the
// stored one that the writer did not write are carried over, so a record or
// setting written by a newer version loses nothing when this one edits it.
#include "Ocm3DExport.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace ocm3D {

// What a writer owns beyond the attributes and child elements it writes:
// - sections: single child elements whose unknown content is kept as well;
// - items: elements named by an "id" or "key" attribute, one per item of a
//   list: an item that is gone was removed, one still there keeps its
//   unknown content;
// - optional: attributes the writer leaves out when empty: one that is gone
//   was emptied, not unknown.
struct ContentLayout {
  std::vector<std::string> sections;
  std::vector<std::string> items;
  std::vector<std::string> optional;
};

// Copies into `current` what `previous` holds that `current` lacks: its
// attributes and child elements of names `current` has none of, and, within
// the sections and items of `layout` both have, the same again.
OCM3D_EXPORT void keepUnknown(pugi::xml_node current, const pugi::xml_node& previous, const ContentLayout& layout = {});

}  // namespace ocm3D
