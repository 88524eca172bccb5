#pragma once
// Selection and highlighting of host objects in a 3D document's view,
// through the document's selection manager and choose manager.
#include "Selection.h"
#include "ZenmarApplExport.h"

#include <vector>

class ZENMARAPPL_EXPORT Highlighter {
public:
  explicit Highlighter(zmapi::IZenmarDocument3DPtr document = {});

  const zmapi::IZenmarDocument3DPtr& getDocument() const { return m_document; }
  void setDocument(zmapi::IZenmarDocument3DPtr document);

  // Reach the document's managers; false when it offers none.
  bool InitSelectMng();
  bool InitChooseMng();
  const zmapi::SmartPtr<zmapi::ISelectionManager>& GetSelectMng() const { return m_select; }
  const zmapi::SmartPtr<zmapi::IChooseManager>& GetChooseMng() const { return m_choose; }

  // Adds one object to the selection.
  template <class T>
  bool SelectObject(const zmapi::SmartPtr<T>& object) {
    return SelectObjects(std::vector<zmapi::SmartPtr<T>>{object});
  }

  // One select request with the objects, in order; false without a
  // selection manager (after trying to reach it), without a document, or
  // for an empty list.
  template <class T>
  bool SelectObjects(const std::vector<zmapi::SmartPtr<T>>& objects) {
    if (!m_select) InitSelectMng();
    if (!m_select || !m_document || objects.empty()) return false;
    std::vector<zmapi::SmartPtr<zmapi::IAPIObject>> list;
    list.reserve(objects.size());
    for (const zmapi::SmartPtr<T>& o : objects) list.emplace_back(o);
    return m_select->Select(list);
  }

  template <class T>
  bool ChooseObject(const zmapi::SmartPtr<T>& object, int chooserKind) {
    return ChooseObjects(std::vector<zmapi::SmartPtr<T>>{object}, chooserKind);
  }

  // Chooses the objects with the chooser kind `chooserKind`, then puts the
  // manager's kind back; an object that is no host object stays an empty
  // entry. False without a choose manager, a document, or objects.
  template <class T>
  bool ChooseObjects(const std::vector<zmapi::SmartPtr<T>>& objects, int chooserKind) {
    if (!m_choose) InitChooseMng();
    if (!m_choose || !m_document || objects.empty()) return false;
    std::vector<zmapi::SmartPtr<zmapi::IZenmarAPIObject>> list;
    list.reserve(objects.size());
    for (const zmapi::SmartPtr<T>& o : objects) list.emplace_back(o);
    int previous = m_choose->GetChooserType();
    m_choose->SetChooserType(chooserKind);
    bool answer = m_choose->Choose(list);
    m_choose->SetChooserType(previous);
    return answer;
  }

  // Takes one object out of the selection; false when it was not in it.
  template <class T>
  bool UnSelectObject(const zmapi::SmartPtr<T>& object) {
    if (!m_select) InitSelectMng();
    return m_select && object && m_select->Unselect(zmapi::SmartPtr<zmapi::IAPIObject>(object));
  }

  void UnSelectAll();
  void UnHighlightAll();

  std::vector<zmapi::IZenmarAPIObjectPtr> GetSelectedObjects();
  int GetSelectionCount();
  zmapi::IZenmarAPIObjectPtr GetSelectedObjectByIndex(int index);

private:
  zmapi::IZenmarDocument3DPtr m_document;
  zmapi::SmartPtr<zmapi::ISelectionManager> m_select;
  zmapi::SmartPtr<zmapi::IChooseManager> m_choose;
};
