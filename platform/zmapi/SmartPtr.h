#pragma once
// Reference-counted host objects and their conversion by interface identifier.
//
// Every host object implements one or more interfaces derived from
// IAPIObject. A conversion asks the object for another interface by its
// identifier; an empty result means the object is not of that kind. Two
// handles name the same object when their pointers are equal or when their
// IAPIObject views are equal.
#include "Export.h"

#include <cstddef>
#include <utility>

namespace zmapi {

using Iid = unsigned;

struct ZM_EXPORT IAPIObject {
  static constexpr Iid IID = 1;
  static void* castTo(IAPIObject* self, Iid iid) { return iid == IID ? self : nullptr; }

  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;
  // The interface `iid` of this object with one reference taken, or null.
  virtual void* QueryInterface(Iid iid) = 0;

protected:
  virtual ~IAPIObject() = default;
};

// Declares an interface's identifier and how an object reaches it or one of
// its bases.
#define ZM_INTERFACE(Name, Id, Base)                                          \
  static constexpr ::zmapi::Iid IID = Id;                                     \
  static void* castTo(Name* self, ::zmapi::Iid iid) {                         \
    return iid == IID ? static_cast<void*>(self) : Base::castTo(self, iid);   \
  }

template <class T>
class SmartPtr {
public:
  SmartPtr() = default;
  SmartPtr(std::nullptr_t) {}
  // Takes a new reference to `p`.
  explicit SmartPtr(T* p) : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  SmartPtr(const SmartPtr& other) : SmartPtr(other.m_p) {}
  SmartPtr(SmartPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  // Conversion by interface identifier: empty when the object has no `T`.
  template <class U>
  SmartPtr(const SmartPtr<U>& other) {
    if (other.get()) m_p = static_cast<T*>(other.get()->QueryInterface(T::IID));
  }
  ~SmartPtr() { reset(); }

  SmartPtr& operator=(SmartPtr other) noexcept {
    std::swap(m_p, other.m_p);
    return *this;
  }

  // Wraps a pointer whose reference the caller already holds.
  static SmartPtr adopt(T* p) {
    SmartPtr r;
    r.m_p = p;
    return r;
  }
  // Hands the reference to the caller.
  T* detach() { return std::exchange(m_p, nullptr); }

  void reset() {
    if (m_p) std::exchange(m_p, nullptr)->Release();
  }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool operator!() const { return m_p == nullptr; }

private:
  T* m_p = nullptr;
};

template <class T, class U>
bool operator==(const SmartPtr<T>& a, const SmartPtr<U>& b) {
  return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
}

// Identity of host objects: equal pointers, or equal IAPIObject views; an
// empty object equals only an empty one.
template <class T, class U>
bool isSameObject(const SmartPtr<T>& a, const SmartPtr<U>& b) {
  if (!a || !b) return !a && !b;
  if (static_cast<const void*>(a.get()) == static_cast<const void*>(b.get())) return true;
  SmartPtr<IAPIObject> ia(a), ib(b);
  return ia && ia.get() == ib.get();
}

// The implementation side: an object implementing `Ifaces...` with a
// reference count. The first interface's IAPIObject is the object's identity.
// A class may narrow what it answers by overriding `supports`.
template <class First, class... Rest>
class Object : public First, public Rest... {
public:
  unsigned long AddRef() override { return ++m_refs; }
  unsigned long Release() override {
    unsigned long r = --m_refs;
    if (r == 0) delete this;
    return r;
  }
  void* QueryInterface(Iid iid) override {
    if (!supports(iid)) return nullptr;
    void* p = First::castTo(static_cast<First*>(this), iid);
    ((p = p ? p : Rest::castTo(static_cast<Rest*>(this), iid)), ...);
    if (p) AddRef();
    return p;
  }
  IAPIObject* identity() { return static_cast<IAPIObject*>(static_cast<First*>(this)); }

protected:
  Object() = default;
  // A copy is a new object: it starts without references, and assigning
  // state never touches the count.
  Object(const Object&) : m_refs(0) {}
  Object& operator=(const Object&) { return *this; }
  ~Object() override = default;
  virtual bool supports(Iid) const { return true; }

private:
  unsigned long m_refs = 0;
};

// Makes a new object and hands out its first reference.
template <class T, class... Args>
SmartPtr<T> makeObject(Args&&... args) {
  return SmartPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace zmapi
