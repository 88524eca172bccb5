// The object model's record readers on any text as the record of a layup,
// a ply, a core or the composite folder (the first byte chooses). A record
// read whole must write back and read again to the same state; one refused
// must stay stored as it was.
#include "CompRebuilder.h"
#include "CompositeModel.h"
#include "CoreRebuilder.h"
#include "Journal.h"
#include "PlyRebuilder.h"
#include "RecordWorld.h"
#include "Text.h"
#include "support/RecordText.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>

using namespace ocm3D;

namespace {

// Reads the record into `fresh()`; when taken, writes it back and reads it
// into another: the same state. When refused, the stored text stays.
template <class Make>
void roundTrip(fuzz::RecordWorld& world, const std::wstring& record, Make fresh) {
  auto first = fresh();
  world.entity()->setRecord(record);
  if (!first->readModel(world.holder)) {
    if (first->isUnreadable() && (first->writeModel(world.holder) || world.entity()->record() != record)) std::abort();
    return;
  }
  if (!first->writeModel(world.holder)) std::abort();
  auto second = fresh();
  if (!second->readModel(world.holder) || stateOf(*second) != stateOf(*first)) std::abort();
}

void folderRoundTrip(fuzz::RecordWorld& world, const std::wstring& record) {
  CompositeModel first;
  world.entity()->setRecord(record);
  if (!readModel(world.holder, first)) {
    if (first.isUnreadable() && (writeModel(world.holder, first) || world.entity()->record() != record)) std::abort();
    return;
  }
  if (!writeModel(world.holder, first)) std::abort();
  std::wstring written = world.entity()->record();
  CompositeModel second;
  if (!readModel(world.holder, second) || !writeModel(world.holder, second) || world.entity()->record() != written)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::RecordWorld world;
  if (size == 0) return 0;
  zmapi::host::journal().clear();
  std::wstring record = zmapi::wide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  switch (data[0] % 4) {
    case 0: roundTrip(world, record, [] { return std::make_shared<CompBaseEditor>(); }); break;
    case 1: roundTrip(world, record, [&] { return std::make_shared<PlyBaseEditor>(*world.layup); }); break;
    case 2: roundTrip(world, record, [&] { return std::make_shared<CoreBaseEditor>(*world.layup); }); break;
    default: folderRoundTrip(world, record); break;
  }
  return 0;
}
