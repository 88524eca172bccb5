#pragma once
// The interfaces by which the module reaches the object model's editors,
// and by which the object model calls back into the module's editors.
#include "EditorKeeper.h"
#include "Enums.h"
#include "Ocm3DExport.h"
#include "Wrap.h"

#include "MbFaceShell.h"
#include "SPtr.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ocm3D {

// Name, designation and number of an element or layup.
class OCM3D_EXPORT ICommonBaseEditor {
public:
  virtual std::wstring getName() const = 0;
  virtual void setName(const std::wstring& name) = 0;
  virtual std::wstring getDesignation() const = 0;
  virtual void setDesignation(const std::wstring& designation) = 0;
  virtual std::uint32_t getNumber() const = 0;
  virtual void setNumber(std::uint32_t number) = 0;
  // Designation and name joined by `separator`, each only when its flag is set.
  virtual std::wstring getFullName(const std::wstring& separator, bool withDesignation, bool withName) const = 0;

protected:
  ~ICommonBaseEditor() = default;
};

// The material of an element or layup, as the catalogue's XML description.
class OCM3D_EXPORT IMaterialBaseEditor {
public:
  virtual std::wstring getMaterialName() const = 0;
  virtual std::wstring getMaterialXML() const = 0;
  virtual void setMaterialXML(const std::wstring& xml) = 0;
  virtual bool getUseLayupMaterial() const = 0;
  virtual void setUseLayupMaterial(bool use) = 0;

protected:
  ~IMaterialBaseEditor() = default;
};

// The coordinate system of an element or layup and its centre point.
class OCM3D_EXPORT ILCSBaseEditor {
public:
  virtual void getLCS(WrapSomething& handle, bool& isSpecified) const = 0;
  virtual void setLCS(const WrapSomething& handle) = 0;
  virtual void getLCSCenter(WrapSomething& handle, bool& isSpecified) const = 0;
  virtual void setLCSCenter(const WrapSomething& handle) = 0;

protected:
  ~ILCSBaseEditor() = default;
};

// Implemented by the module's editors: the handle of the element's own host object.
class OCM3D_EXPORT IVisualEditorMethods {
public:
  virtual void getWrapperFromAPIObject(WrapSomething& objWrap) const = 0;

protected:
  ~IVisualEditorMethods() = default;
};

// What an element asks of the layup that owns it: the surface it lies on.
class OCM3D_EXPORT IRebuilderSource {
public:
  // The layup's base surface; empty when it has none.
  virtual SPtr<MbFaceShell> getFaceShell() const = 0;

protected:
  IRebuilderSource() = default;
  // A copy is a source of its own: the elements linked to the one copied
  // stay linked to it alone.
  IRebuilderSource(const IRebuilderSource&) {}
  IRebuilderSource& operator=(const IRebuilderSource&) { return *this; }
  ~IRebuilderSource() = default;

private:
  friend class SourceLink;
  // Lives exactly as long as this source (it owns nothing): the links of
  // its elements watch it.
  std::shared_ptr<IRebuilderSource> m_alive{this, [](IRebuilderSource*) {}};
};

// An element's reach of the layup (or other source) it belongs to. It
// answers the source only while that lives: an element's editor may outlive
// its layup (a navigator row, a panel or a kept copy still holds it after
// the layup was removed or read again), and it then answers none rather
// than a freed one.
class OCM3D_EXPORT SourceLink {
public:
  SourceLink() = default;
  explicit SourceLink(IRebuilderSource& source) : m_source(source.m_alive) {}

  // The source while it lives, else null.
  IRebuilderSource* get() const { return m_source.lock().get(); }
  // Both were made for the same source (alive or not).
  bool sameSource(const SourceLink& other) const {
    return !m_source.owner_before(other.m_source) && !other.m_source.owner_before(m_source);
  }

private:
  std::weak_ptr<IRebuilderSource> m_source;
};

}  // namespace ocm3D
