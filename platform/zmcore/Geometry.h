#pragma once
// Host geometry in document files: faces of planes, cylinders, spheres and
// meshes with their names, polyline curves, points and placements.
#include "Host.h"

namespace pugi {
class xml_node;
}

namespace zmapi::host {

// Numbers in the shortest text that reads back to the same double, one
// space between them: a document opened and saved again keeps its bytes.
std::string numberText(const std::vector<double>& values);

void writeGeometry(pugi::xml_node node, const Geometry& geometry);
// False with `error` filled when the stored shape is not one of ours.
bool readGeometry(pugi::xml_node node, Geometry& geometry, std::wstring& error);

}  // namespace zmapi::host
