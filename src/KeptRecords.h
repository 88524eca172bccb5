#pragma once
// The element records read at the loads of the structure, kept between
// commands: a command's load takes a kept read for every element whose
// record a read now would give the same from (see ocm3D::RecordInputs: the
// same host object, the same text compared whole, and every object its
// references name found the same), and reads only the others. So a record
// changed in any way (an edit, undo, redo, a change through the host) is
// read again unless its text is one of the last two read from it, and a
// record unchanged while other objects came and went is not read again.
// The copies are the object model's own, fresh from a clean read: nothing a
// command does with its editors reaches them. A read is kept as long as its
// host object is one of an open document's (looked at as a document closes
// and as a load ends, and only when a host object may have gone since the
// last look: a load of one element, a property page's, does not look at
// every read kept).
//
// The layups, plies, cores and zones are kept: the read of each is its own
// record alone. Darts and regions have no record of their own: their editors
// are made from the folder's composite model, which is kept the same way.
#include "CompositeModel.h"
#include "RebuilderBaseImp.h"
#include "RecordInputs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vcm3D {

class KeptRecords {
public:
  // Lets `editor` (a new one) take the read kept for `object` when reading
  // its record again would give the same; false when none is kept that
  // holds.
  static bool take(const zmapi::SmartPtr<zmapi::IAPIObject>& object, ocm3D::RebuilderBaseImp& editor);
  // Keeps what a clean read without notices left in `editor`, made from
  // `inputs`, when its kind is kept.
  static void keep(ocm3D::RecordInputs inputs, const ocm3D::RebuilderBaseImp& editor);
  // The same for the composite model of the folder `folder`: `model` takes a
  // copy of its own of the kept read, and a clean read without notices is
  // kept.
  static bool take(const zmapi::SmartPtr<zmapi::IAPIObject>& folder, ocm3D::CompositeModel& model);
  static void keep(ocm3D::RecordInputs inputs, const ocm3D::CompositeModel& model);
  // Forgets every kept read.
  static void clear();
  // Forgets the reads of host objects deleted or closed, as the end of a
  // load does: called when a document has closed, so that its objects go
  // with it rather than within the next command's load.
  static void forgetGone();
  // Whether a read is kept for `object` that a load would take.
  static bool holds(const zmapi::SmartPtr<zmapi::IAPIObject>& object);
  // How many records the module's editors have written since it was
  // loaded: a read of the part made before the count moved may be out of
  // date.
  static std::uint64_t recordsWritten() { return instance().m_written; }
  static void noteWritten() { ++instance().m_written; }

  // While one lives, a load goes on: when the outermost one ends, the reads
  // it kept join the others, and the reads of host objects deleted or
  // closed since are forgotten.
  class Load {
  public:
    Load();
    ~Load();
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;
  };

private:
  template <class T>
  struct Read {
    ocm3D::RecordInputs inputs;  // holds the host object, so that its key stays its own
    std::unique_ptr<T> read;
  };
  // The reads of each host object, the latest first: a record edited and
  // then undone is read from one of two texts. By the host object
  // (RecordInputs::holderOf); the map's nodes hold the key and a pointer
  // alone.
  template <class T>
  using Reads = std::unordered_map<const void*, std::unique_ptr<std::array<Read<T>, 2>>>;
  // The element reads kept while a load goes on, each the latest of its
  // object, taken into the map as the load ends. A load reads each
  // element's record once, so it looks in the map only for reads kept
  // before it: putting its own in at its end spares every element a look
  // through the map's nodes scattered over the memory the load went
  // through (for a first load, the look of its take and that of its keep),
  // as the nodes then made lie side by side.
  std::vector<std::pair<const void*, std::unique_ptr<std::array<Read<ocm3D::KeptRead>, 2>>>> m_loadKept;
  static KeptRecords& instance();
  // The kept read of `object` that holds, made the latest; null when there
  // is none.
  template <class T>
  static const T* find(Reads<T>& reads, const zmapi::SmartPtr<zmapi::IAPIObject>& object);
  template <class T>
  static void keep(Reads<T>& reads, ocm3D::RecordInputs inputs, std::unique_ptr<T> read);
  // Makes `latest` the first of an object's reads: the one that was first
  // moves back, and the oldest gives way.
  template <class T>
  static void giveWay(std::array<Read<T>, 2>& kept, Read<T>&& latest);
  // Puts the reads the load kept into the map (see m_loadKept).
  void takeLoadKept() noexcept;
  Reads<ocm3D::KeptRead> m_elements;
  Reads<ocm3D::CompositeModel> m_models;
  int m_loads = 0;
  // The host's stamp of objects gone (RecordInputs::holdersGoneStamp) at
  // the last look for reads to forget: every read kept is of a live holder
  // when kept, so while the stamp stays there is none to forget.
  std::uint64_t m_lookedAt = 0;
  std::uint64_t m_written = 0;
};

}  // namespace vcm3D
