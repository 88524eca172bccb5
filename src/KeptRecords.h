#pragma once
// The element records read at the last loads of the structure, kept between
// commands: a command's load takes a kept read for every element whose host
// object has not changed since (its change stamps, see
// zmapi::GetChangeStamps), and reads only the others. A read is kept by the
// stamps it was made at, and the stamps are never given twice, so a kept
// read is taken only where reading the record again would give the same.
// The copies are the object model's own, fresh from a clean read: nothing a
// command does with its editors reaches them.
//
// The layups, plies, cores and zones are kept: the read of each is its own
// record alone. Darts and regions have no record of their own: their editors
// are made from the folder's model, which each load reads.
#include "ChangeStamps.h"
#include "RebuilderBaseImp.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace vcm3D {

class KeptRecords {
public:
  // Lets `editor` (a new one) take the read kept at `stamps`; false when
  // none is kept there.
  static bool take(const zmapi::ChangeStamps& stamps, ocm3D::RebuilderBaseImp& editor);
  // Keeps what a clean read without notices left in `editor`, when its kind
  // is kept.
  static void keep(const zmapi::ChangeStamps& stamps, const ocm3D::RebuilderBaseImp& editor);
  // Forgets every kept read.
  static void clear();
  // Whether a read is kept at `stamps`.
  static bool holds(const zmapi::ChangeStamps& stamps);

  // While one lives, a load goes on: the reads kept before it and not taken
  // by the time the outermost one ends are forgotten.
  class Load {
  public:
    Load();
    ~Load();
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;
  };

private:
  struct Kept {
    std::uint64_t objects = 0;
    std::unique_ptr<ocm3D::RebuilderBaseImp> read;
  };
  using Reads = std::unordered_map<std::uint64_t, Kept>;  // by the object's stamp
  static KeptRecords& instance();
  Reads m_taken;     // taken or kept in the load going on
  Reads m_previous;  // kept before it
  int m_loads = 0;
  std::size_t m_lastKept = 0;  // the reads the last load kept
};

}  // namespace vcm3D
