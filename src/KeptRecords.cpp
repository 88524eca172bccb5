/*
 * Keeps clean reads of element records and composite models for the whole process, in two maps
 * keyed by host object with two slots an entry. A take looks for a slot whose inputs still hold; a
 * keep puts the new read into the first slot. While a Load lives, element reads queue in
 * m_loadKept, and the end of the outermost one merges them before entries with a dead holder are
 * dropped.
 */
#include "KeptRecords.h"

#include <utility>

namespace vcm3D {

KeptRecords& KeptRecords::instance() {
  static KeptRecords kept;
  return kept;
}

template <class T>
const T* KeptRecords::find(Reads<T>& reads, const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  // With nothing kept (every read forgotten), the look-up would still reach
  // into the buckets the reads kept before left, one cold line an element.
  if (reads.empty()) return nullptr;
  auto found = reads.find(ocm3D::RecordInputs::holderOf(object));
  if (found == reads.end()) return nullptr;
  auto& kept = *found->second;
  for (Read<T>& read : kept) {
    if (!read.read || !read.inputs.holdFor(object)) continue;
    // After the swap the loop's reference names the former first slot, so the result has to be
    // fetched through kept.front().
    if (&read != &kept.front()) std::swap(read, kept.front());
    return kept.front().read.get();
  }
  return nullptr;
}

// With slots A, B and a new C, the swap gives B, A and the assignment then overwrites B, leaving
// C, A.
template <class T>
void KeptRecords::giveWay(std::array<Read<T>, 2>& kept, Read<T>&& latest) {
  std::swap(kept.front(), kept.back());
  kept.front() = std::move(latest);
}

template <class T>
void KeptRecords::keep(Reads<T>& reads, ocm3D::RecordInputs inputs, std::unique_ptr<T> read) {
  const void* key = inputs.holder();
  if (!key || !read || !inputs.holderLive()) return;
  auto [entry, made] = reads.try_emplace(key);
  if (made) {
    // try_emplace has already inserted a null pointer; if the allocation fails the entry must go,
    // because find dereferences every entry it meets.
    try {
      entry->second = std::make_unique<std::array<Read<T>, 2>>();
    } catch (...) {
      reads.erase(entry);
      throw;
    }
  }
  giveWay(*entry->second, {std::move(inputs), std::move(read)});
}

void KeptRecords::takeLoadKept() noexcept {
  try {
    for (auto& [key, read] : m_loadKept) {
      auto [entry, made] = m_elements.try_emplace(key);
      if (made) {
        entry->second = std::move(read);
        continue;
      }
      // Only the first slot moves over, as a read queued during a load fills no other.
      giveWay(*entry->second, std::move(read->front()));
    }
  } catch (...) {  // the reads not taken are not kept: they are read again
  }
  m_loadKept.clear();
}

bool KeptRecords::take(const zmapi::SmartPtr<zmapi::IAPIObject>& object, ocm3D::RebuilderBaseImp& editor) {
  const ocm3D::KeptRead* kept = find(instance().m_elements, object);
  return kept && editor.takeKept(*kept);
}

void KeptRecords::keep(ocm3D::RecordInputs inputs, const ocm3D::RebuilderBaseImp& editor) {
  if (editor.isUnreadable() || !editor.getReadNotices().empty()) return;
  KeptRecords& self = instance();
  if (self.m_loads == 0) {
    keep(self.m_elements, std::move(inputs), editor.keepRead());
    return;
  }
  // The key is taken before the inputs are moved into the slot.
  const void* key = inputs.holder();
  if (!key || !inputs.holderLive()) return;
  std::unique_ptr<ocm3D::KeptRead> read = editor.keepRead();
  if (!read) return;
  auto reads = std::make_unique<std::array<Read<ocm3D::KeptRead>, 2>>();
  reads->front() = {std::move(inputs), std::move(read)};
  self.m_loadKept.emplace_back(key, std::move(reads));
}

bool KeptRecords::take(const zmapi::SmartPtr<zmapi::IAPIObject>& folder, ocm3D::CompositeModel& model) {
  const ocm3D::CompositeModel* kept = find(instance().m_models, folder);
  if (!kept) return false;
  model = kept->ownCopy();
  return true;
}

void KeptRecords::keep(ocm3D::RecordInputs inputs, const ocm3D::CompositeModel& model) {
  if (model.isUnreadable() || !model.getReadNotices().empty()) return;
  keep(instance().m_models, std::move(inputs), std::make_unique<ocm3D::CompositeModel>(model.ownCopy()));
}

bool KeptRecords::holds(const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  return find(instance().m_elements, object) != nullptr;
}

void KeptRecords::clear() {
  // The queue is emptied too, or the end of a running load would bring its reads back.
  instance().m_loadKept.clear();
  instance().m_elements.clear();
  instance().m_models.clear();
}

KeptRecords::Load::Load() {
  ++instance().m_loads;
}

void KeptRecords::forgetGone() {
  KeptRecords& self = instance();
  if (self.m_loads > 0) return;  // the load's end does it
  const std::uint64_t stamp = ocm3D::RecordInputs::holdersGoneStamp();
  if (stamp == self.m_lookedAt) return;
  self.m_lookedAt = stamp;
  // The first slot answers for both, since they share one holder and giveWay always fills the
  // first.
  auto gone = [](const auto& entry) { return !entry.second->front().inputs.holderLive(); };
  std::erase_if(self.m_elements, gone);
  std::erase_if(self.m_models, gone);
}

KeptRecords::Load::~Load() {
  KeptRecords& self = instance();
  // Nested loads only count down: from 2 to 1 nothing else happens. The count must reach 0 before
  // forgetGone, which returns at once while a load is open, and the merge comes first so that the
  // queued reads are looked at as well.
  if (--self.m_loads > 0) return;
  self.takeLoadKept();
  forgetGone();
}

}  // namespace vcm3D
