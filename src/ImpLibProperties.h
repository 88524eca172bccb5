#pragma once
// The property pages of the module's objects in the host's property panel:
// a ply (999), a core (988) and a layup (998). Each page reads the composite model of the
// active document with its own manager and main editor, finds the editor of
// the object shown, describes the rows, fills their values and writes the
// user's edits back into the object.
#include "GlobalDefines.h"

#include "LibProperties.h"
#include "RebuilderBaseImp.h"

#include <optional>
#include <vector>

namespace vcm3D {

class BaseCommonProperties : public LibPropZmAPi::BaseLibProperties {
public:
  explicit BaseCommonProperties(zmapi::IZenmarDocument3DPtr document);

  bool GetProperty(int index, zmapi::IPropertyParam* param) override;
  bool UpdateProperty(zmapi::IPropertyParam* param) override;
  int ApplyProperty(zmapi::IPropertyParam* param) override;
  bool OnChoiceProperty(zmapi::IPropertyParam* param) override;

  virtual void init() = 0;
  // The property id of the row at `index`; 0 outside the page.
  virtual int GetPropertyID(int index) const = 0;
  // Writes the edited element or layup back into the document.
  virtual void EditObject() = 0;
  virtual bool IsEditCompObj() { return false; }

  const std::shared_ptr<ocm3D::RebuilderBaseImp>& workEditor() const { return m_workEditor; }

protected:
  ~BaseCommonProperties() override;

  // The rows of this page, by index.
  virtual const std::vector<int>& rows() const = 0;
  bool hasRow(int id) const;
  // Whether the row cannot be edited now.
  virtual bool isReadOnly(int id) const;
  // The rows that stay enabled when described, read-only or not.
  virtual bool enabledAlways(int id) const;
  // The value a row shows; nothing when it has none now.
  virtual std::optional<zmapi::PropertyValue> valueOf(int id) const;
  // Applies a value to one of the page's own rows; false when the row is
  // none of them or the editor is not of the kind it needs.
  virtual bool applyOwn(int id, const zmapi::PropertyValue& value);
  // Fills the row's list of choices, where it has one.
  virtual void describeChoices(int, zmapi::IPropertyParam&) const {}
  // The part's sag, with which elements are rebuilt to compute what they show.
  double sag() const;
  ImpVisualCompositeEditorPtr mainEditor() const;
  // Whether `designation` is already another layup's or element's of the
  // part: every layup is read whole to answer.
  bool designationTaken(const std::wstring& designation);
  // Reads what of the layup shown the page left unread.
  virtual void loadShownLayup() {}

  CompositeAppMngPtr m_appMng;
  std::shared_ptr<ocm3D::RebuilderBaseImp> m_workEditor;
};

// What the ply and core pages share: they edit one element of a layup.
class BaseElementProperties : public BaseCommonProperties {
public:
  using BaseCommonProperties::BaseCommonProperties;
  void init() override;
  void EditObject() override;

protected:
  bool isReadOnly(int id) const override;
  void loadShownLayup() override;

private:
  // Reads the layup's other elements beside the one shown, which stays the
  // work editor with its edits.
  void loadWholeLayup(ImpVisualCompEditor& layup, const zmapi::IModelObjectPtr& object);

  // The layup holds the element shown alone (see init).
  bool m_onlyShown = false;
};

class ImpLibPlyProperties : public BaseElementProperties {
public:
  using BaseElementProperties::BaseElementProperties;
  std::wstring GetGroupName() override;
  int GetPropertyID(int index) const override;

protected:
  const std::vector<int>& rows() const override;
  std::optional<zmapi::PropertyValue> valueOf(int id) const override;
  bool applyOwn(int id, const zmapi::PropertyValue& value) override;
};

class ImpLibCoreProperties : public BaseElementProperties {
public:
  using BaseElementProperties::BaseElementProperties;
  std::wstring GetGroupName() override;
  int GetPropertyID(int index) const override;

protected:
  const std::vector<int>& rows() const override;
  std::optional<zmapi::PropertyValue> valueOf(int id) const override;
  bool applyOwn(int id, const zmapi::PropertyValue& value) override;
};

class ImpLibCompObjProperties : public BaseCommonProperties {
public:
  using BaseCommonProperties::BaseCommonProperties;
  std::wstring GetGroupName() override;
  void init() override;
  int GetPropertyID(int index) const override;
  void EditObject() override;
  bool IsEditCompObj() override { return true; }

protected:
  const std::vector<int>& rows() const override;
  bool enabledAlways(int) const override { return true; }
  std::optional<zmapi::PropertyValue> valueOf(int id) const override;
  bool applyOwn(int id, const zmapi::PropertyValue& value) override;
  void describeChoices(int id, zmapi::IPropertyParam& param) const override;

private:
  std::shared_ptr<ImpVisualCompEditor> layupEditor() const;
};

// The page the host shows for an object of library object id `objectId`,
// init()ed; null for an id without a page.
zmapi::SmartPtr<BaseCommonProperties> makeLibProperties(int objectId, zmapi::IZenmarDocument3DPtr document);

}  // namespace vcm3D
