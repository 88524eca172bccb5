#pragma once
// The views of one kind in a document's views folder (section views or
// point analyses), each with its editor and the host name it had when the
// list was filled, and the active one among them.
#include "GlobalDefines.h"

#include "EditorKeeper.h"
#include "Interfaces.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vcm3D {

class IViewVisualEditor;

enum AnalysisViewType : int { avtSection = 0, avtPoint = 1 };

struct ViewsParam {
  std::shared_ptr<IViewVisualEditor> m_editor;
  std::wstring m_displayName;
};

class ImpViewsEditor : public ocm3D::EditorKeeper {
public:
  static constexpr unsigned kNoView = 0xFFFFFFFF;

  // Fills the list with the views of `type`, in folder order, the last one
  // active. Always true.
  bool init(const CompositeAppMngPtr appMng, AnalysisViewType type);
  // The view at `index` becomes active and its editor is answered; past the
  // end no view is active and the answer is empty.
  std::shared_ptr<IViewVisualEditor> setActiveView(unsigned index);
  std::shared_ptr<IViewVisualEditor> getActiveViewEditor() const;
  // The first view named exactly `name` becomes active; none of that name
  // leaves no view active and answers empty.
  std::shared_ptr<IViewVisualEditor> setActiveViewByName(const std::wstring& name);
  std::vector<std::wstring> getViewNames() const;
  unsigned getActiveViewIndex() const { return m_activeView; }

private:
  std::vector<ViewsParam> m_editors;
  unsigned m_activeView = kNoView;
};

// The view object the host is editing in the document: the container that
// holds the object being edited, else that object; empty when the host edits
// nothing.
zmapi::IModelObjectPtr editedViewObject(const CompositeAppMngPtr& appMng);

class BaseVisualCompEditor;
class BaseVisualSingleEditor;

// Writes a view into the document as one undo step: a new one (`edit`
// empty) as a container in the views folder with its view object, an
// edited one in place; then the editor's editing ends (the container's
// clear, which is the view editor's own).
void writeView(const CompositeAppMngPtr& appMng, const std::shared_ptr<BaseVisualCompEditor>& container,
               const std::shared_ptr<BaseVisualSingleEditor>& view, std::optional<bool> edit);

}  // namespace vcm3D
