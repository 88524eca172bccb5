#pragma once
// What a 3D document shows as selected and as chosen: the selection (the
// objects the user or a process selected) and the choose set (objects
// highlighted in a chooser colour, each with the chooser kind it was chosen
// with). A 3D document answers for both by interface:
//
//   SmartPtr<ISelectionManager> selection(document3D);
//   SmartPtr<IChooseManager> chooser(document3D);
//
// Either is empty when the host switched it off for the document.
#include "Interfaces.h"

#include <vector>

namespace zmapi {

enum zmChooseManagerTypeEnum : int {
  zmChMLevel1ColorBase = 0,
  zmChMLevel1Color1 = 1,
  zmChMLevel1Color2 = 2,
};

struct ZM_EXPORT ISelectionManager : IAPIObject {
  ZM_INTERFACE(ISelectionManager, 1400, IAPIObject)
  // Adds the objects to the selection in order (one already selected stays
  // where it is); false for an empty list or one without any object.
  virtual bool Select(const std::vector<SmartPtr<IAPIObject>>& objects) = 0;
  virtual bool Unselect(const SmartPtr<IAPIObject>& object) = 0;
  virtual void UnselectAll() = 0;
  virtual std::vector<SmartPtr<IZenmarAPIObject>> GetSelectedObjects() const = 0;
};

struct ZM_EXPORT IChooseManager : IAPIObject {
  ZM_INTERFACE(IChooseManager, 1401, IAPIObject)
  virtual int GetChooserType() const = 0;
  virtual void SetChooserType(int type) = 0;
  // Chooses the objects with the current chooser kind; empty entries are
  // skipped. False when nothing was chosen.
  virtual bool Choose(const std::vector<SmartPtr<IZenmarAPIObject>>& objects) = 0;
  virtual void UnchooseAll() = 0;
  virtual std::vector<SmartPtr<IZenmarAPIObject>> GetChosenObjects() const = 0;
  // The chooser kind an object was chosen with, or -1 when it is not chosen.
  virtual int GetChosenType(const SmartPtr<IAPIObject>& object) const = 0;
};

}  // namespace zmapi
