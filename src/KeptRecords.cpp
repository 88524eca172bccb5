#include "KeptRecords.h"

#include <utility>

namespace vcm3D {

KeptRecords& KeptRecords::instance() {
  static KeptRecords kept;
  return kept;
}

KeptRecords::Read* KeptRecords::find(const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  auto found = m_reads.find(ocm3D::RecordInputs::holderOf(object));
  if (found == m_reads.end()) return nullptr;
  Kept& kept = found->second;
  for (Read& read : kept) {
    if (!read.read || !read.inputs.holdFor(object)) continue;
    if (&read != &kept.front()) std::swap(read, kept.front());
    return &kept.front();
  }
  return nullptr;
}

bool KeptRecords::take(const zmapi::SmartPtr<zmapi::IAPIObject>& object, ocm3D::RebuilderBaseImp& editor) {
  Read* kept = instance().find(object);
  return kept && editor.takeKept(*kept->read);
}

void KeptRecords::keep(ocm3D::RecordInputs inputs, const ocm3D::RebuilderBaseImp& editor) {
  const void* key = inputs.holder();
  if (!key || editor.isUnreadable() || !editor.getReadNotices().empty()) return;
  std::unique_ptr<ocm3D::RebuilderBaseImp> read = editor.keepRead();
  if (!read) return;
  Kept& kept = instance().m_reads[key];
  // The oldest read gives way.
  std::swap(kept.front(), kept.back());
  kept.front() = {std::move(inputs), std::move(read)};
}

bool KeptRecords::holds(const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  return instance().find(object) != nullptr;
}

void KeptRecords::clear() {
  instance().m_reads.clear();
}

KeptRecords::Load::Load() {
  ++instance().m_loads;
}

KeptRecords::Load::~Load() {
  KeptRecords& self = instance();
  if (--self.m_loads > 0) return;
  std::erase_if(self.m_reads, [](const auto& entry) { return !entry.second.front().inputs.holderLive(); });
}

}  // namespace vcm3D
