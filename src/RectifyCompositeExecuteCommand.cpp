/*
 * Turns the navigator's XML context into a map from layup to its plies, which limits what the
 * command loads.
 */
#include "RectifyCompositeExecuteCommand.h"

#include <pugixml.hpp>

namespace vcm3D {

ElementFilter RectifyCompositeExecuteCommand::getElementFilter(const std::wstring& xmlContext) {
  if (xmlContext.empty()) return std::nullopt;
  std::map<int, std::vector<int>> filter;
  pugi::xml_document doc;
  // The text is wchar_t in memory, so its length goes in bytes and its encoding is named.
  if (!doc.load_buffer(xmlContext.data(), xmlContext.size() * sizeof(wchar_t), pugi::parse_default,
                       pugi::encoding_wchar))
    return filter;
  for (pugi::xml_node node : doc.children())
    if (node.type() == pugi::node_element)
      filter[node.attribute("targetLayup").as_int(0)].push_back(node.attribute("targetPly").as_int(0));
  return filter;
}

}  // namespace vcm3D
