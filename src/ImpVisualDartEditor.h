#pragma once
// The editor of one dart of a layup: its points, trajectory and border
// curve as host objects, the places of its hot points and its default
// naming. Every value lives in the dart's model in the layup's model.
#include "ImpVisualEditor.h"

#include "DartEditor.h"

namespace vcm3D {

class INavigator;

// The dart's hot points as the dart process numbers them.
enum HotPointType : int { pt_Width1 = 1, pt_Width2 = 2, pt_CutEnd = 3 };

class ImpVisualDartEditor : public ocm3D::DartEditor {
public:
  ImpVisualDartEditor(ocm3D::CompRebuilder& owner, std::shared_ptr<ocm3D::IDartModel> model)
      : ocm3D::DartEditor(owner, std::move(model)) {}

  using ocm3D::DartEditor::getPoint;
  // A point of the dart (an empty object clears it) and its object with the
  // missing flag.
  void setPoint(IModelObjectPtr point, ocm3D::DartPointType type);
  std::pair<IModelObjectPtr, bool> getPoint(ocm3D::DartPointType type) const;
  void setDartTrajectory(IModelObjectPtr trajectory);
  std::pair<IModelObjectPtr, bool> getDartTrajectory() const;
  void setDartBorder(IModelObjectPtr border);
  std::pair<IModelObjectPtr, bool> getDartBorder() const;
  // False for an empty point, one without a position, or one not valid for
  // the dart.
  bool isPointValid(IModelObjectPtr& point, ocm3D::DartPointType type) const;

  // The placement of a hot point; false (and `hpPlace` untouched) when the
  // dart has no such hot point now.
  bool getHotPointParam(int hpType, MbPlacement3D& hpPlace) const;

  // Number, name and designation of a new dart.
  void setDefaultObjectNamingToActiveElement(std::shared_ptr<INavigator> navigator, std::uint32_t number);
  std::wstring getDefaultName() const;
};

}  // namespace vcm3D
