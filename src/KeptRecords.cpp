#include "KeptRecords.h"

#include <algorithm>

namespace vcm3D {

KeptRecords& KeptRecords::instance() {
  static KeptRecords kept;
  return kept;
}

bool KeptRecords::take(const zmapi::ChangeStamps& stamps, ocm3D::RebuilderBaseImp& editor) {
  if (stamps.object == 0) return false;
  KeptRecords& self = instance();
  auto found = self.m_taken.find(stamps.object);
  if (found == self.m_taken.end()) {
    auto previous = self.m_previous.find(stamps.object);
    if (previous == self.m_previous.end()) return false;
    found = self.m_taken.insert(self.m_previous.extract(previous)).position;
  }
  return found->second.objects == stamps.objects && editor.takeKept(*found->second.read);
}

void KeptRecords::keep(const zmapi::ChangeStamps& stamps, const ocm3D::RebuilderBaseImp& editor) {
  if (stamps.object == 0 || editor.isUnreadable() || !editor.getReadNotices().empty()) return;
  std::unique_ptr<ocm3D::RebuilderBaseImp> read = editor.keepRead();
  if (!read) return;
  KeptRecords& self = instance();
  self.m_previous.erase(stamps.object);
  self.m_taken[stamps.object] = {stamps.objects, std::move(read)};
}

bool KeptRecords::holds(const zmapi::ChangeStamps& stamps) {
  if (stamps.object == 0) return false;
  const KeptRecords& self = instance();
  for (const Reads* reads : {&self.m_taken, &self.m_previous})
    if (auto found = reads->find(stamps.object); found != reads->end()) return found->second.objects == stamps.objects;
  return false;
}

void KeptRecords::clear() {
  KeptRecords& self = instance();
  self.m_taken.clear();
  self.m_previous.clear();
}

KeptRecords::Load::Load() {
  KeptRecords& self = instance();
  // Room for as many reads as the last load kept, so that keeping them does
  // not grow the table step by step.
  if (self.m_loads++ == 0) self.m_taken.reserve(std::max(self.m_previous.size(), self.m_lastKept));
}

KeptRecords::Load::~Load() {
  KeptRecords& self = instance();
  if (--self.m_loads > 0) return;
  self.m_lastKept = self.m_taken.size();
  self.m_previous = std::move(self.m_taken);
  self.m_taken.clear();
}

}  // namespace vcm3D
