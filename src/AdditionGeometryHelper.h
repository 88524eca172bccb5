#pragma once
// The markers (curves on the element's surface) and holes (closed curves)
// an element editor keeps, as host objects: read, replaced and toggled. The
// editor stores them as object-model handles in the order they were added;
// `Editor` gives getMarkers, setMarkers, getHoleObjects and setHoleObjects
// over those handles.
#include "Interfaces.h"
#include "Wrap.h"

#include <vector>

namespace vcm3D {

namespace additionGeometry {
// Appends the host object of each handle, an empty entry for a handle whose
// object is gone, so that entry i stands for handle i.
void appendObjects(const WrapSomethings& handles, std::vector<zmapi::IZenmarAPIObjectPtr>& objects);
WrapSomethings handlesOf(const std::vector<zmapi::IZenmarAPIObjectPtr>& objects);
// The list with the object's handle removed when it holds it, appended otherwise.
WrapSomethings toggled(WrapSomethings handles, const zmapi::IZenmarAPIObjectPtr& object);
}  // namespace additionGeometry

template <class Editor>
class AdditionGeometryHelper {
public:
  explicit AdditionGeometryHelper(Editor& editor) : m_editor(editor) {}

  void getMarkers(std::vector<zmapi::IZenmarAPIObjectPtr>& markers) const {
    WrapSomethings handles;
    m_editor.getMarkers(handles);
    additionGeometry::appendObjects(handles, markers);
  }
  void getHoleObjects(std::vector<zmapi::IZenmarAPIObjectPtr>& holes) const {
    WrapSomethings handles;
    m_editor.getHoleObjects(handles);
    additionGeometry::appendObjects(handles, holes);
  }
  void setMarkersObj(const std::vector<zmapi::IZenmarAPIObjectPtr>& objects) {
    m_editor.setMarkers(additionGeometry::handlesOf(objects));
  }
  void setHolesObj(const std::vector<zmapi::IZenmarAPIObjectPtr>& objects) {
    m_editor.setHoleObjects(additionGeometry::handlesOf(objects));
  }
  void addRemoveMarkerObj(const zmapi::IZenmarAPIObjectPtr& marker) {
    WrapSomethings handles;
    m_editor.getMarkers(handles);
    m_editor.setMarkers(additionGeometry::toggled(std::move(handles), marker));
  }
  void addRemoveHoleObj(const zmapi::IZenmarAPIObjectPtr& hole) {
    WrapSomethings handles;
    m_editor.getHoleObjects(handles);
    m_editor.setHoleObjects(additionGeometry::toggled(std::move(handles), hole));
  }

private:
  Editor& m_editor;
};

}  // namespace vcm3D
