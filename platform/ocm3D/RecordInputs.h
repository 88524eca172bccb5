#pragma once
// What a read of a record took from the document beyond the editor it was
// read into: the record's text, the part its references resolve in, and the
// object each reference's id found (or that none was found). Reading the
// same record again gives what that read gave as long as all of these are
// the same, so a caller that kept the read can take it in place of reading
// again.
#include "Interfaces.h"
#include "Ocm3DExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zmapi::host {
class Entity;
}

namespace ocm3D {

namespace detail {
class ReadScope;
}

class OCM3D_EXPORT RecordInputs {
public:
  // Whether `object` is the host object the record was read from and a read
  // of its record now would find all the read found: the same text, part
  // and objects. The stamps it saw are noted, so that a later look at an
  // object unchanged since passes over the comparisons.
  bool holdFor(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
  // The host object a read of `object`'s record is kept by: the same for
  // every pointer to it, null for no host object. Stays unique while a
  // RecordInputs read from it lives.
  static const void* holderOf(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
  const void* holder() const { return m_entity; }
  // Whether the host object is still one of an open document's.
  bool holderLive() const;
  // Moves whenever a host object may have stopped being one of an open
  // document's: while it stays, holderLive stays true for every read it was
  // true for.
  static std::uint64_t holdersGoneStamp();

private:
  friend class detail::ReadScope;
  zmapi::SmartPtr<zmapi::IModelObject> m_holder;  // held, so that no other object takes its place
  const zmapi::host::Entity* m_entity = nullptr;  // the same
  std::uint64_t m_stamp = 0;                      // the holder's change stamp when its text was last seen as read
  std::uint64_t m_objects = 0;  // the document's objects stamp when the lookups were last seen as made
  // The record's text as the host stores it, shared rather than copied: a
  // record changes by being replaced, never in place.
  std::shared_ptr<const void> m_textOwner;
  std::string_view m_text;
  zmapi::SmartPtr<zmapi::IModelObject> m_part;
  std::vector<std::pair<unsigned, zmapi::SmartPtr<zmapi::IModelObject>>> m_found;  // id, object found (null: none)
};

}  // namespace ocm3D
