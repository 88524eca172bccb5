#pragma once
// The composite model of a part as its folder keeps it: the naming settings
// and the model of every layup (its darts and regions), by the layup's key.
#include "CompositeSettings.h"
#include "LayupModel.h"
#include "Ocm3DExport.h"
#include "RecordInputs.h"
#include "Wrap.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ocm3D {

class OCM3D_EXPORT CompositeModel {
public:
  CompositeSettings& getSettings() { return m_settings; }
  const CompositeSettings& getSettings() const { return m_settings; }
  // The model of the layup with that key (its host object's reference id),
  // made when the model has none yet.
  std::shared_ptr<ImpCompModel> layupModel(std::uint32_t key);
  const std::map<std::uint32_t, std::shared_ptr<ImpCompModel>>& layupModels() const { return m_layups; }
  // Drops the model of a layup that is gone.
  void removeLayupModel(std::uint32_t key) { m_layups.erase(key); }
  // A copy that shares no layup model (nor its darts and regions) with this
  // one.
  CompositeModel ownCopy() const;

  // Why the last read refused the stored record (empty when it did not):
  // while it is set, write refuses and the stored record is kept.
  bool isUnreadable() const { return !m_unreadable.empty(); }
  const std::wstring& getUnreadableReason() const { return m_unreadable; }
  // The values the last read found out of range and left at their defaults.
  const std::vector<std::wstring>& getReadNotices() const { return m_readNotices; }

  void setReadState(std::wstring unreadable, std::vector<std::wstring> notices) {
    m_unreadable = std::move(unreadable);
    m_readNotices = std::move(notices);
  }

private:
  std::wstring m_unreadable;
  std::vector<std::wstring> m_readNotices;
  CompositeSettings m_settings;
  std::map<std::uint32_t, std::shared_ptr<ImpCompModel>> m_layups;
};

// The model stored in the host object behind `handle`. Read leaves the
// model as it is when the object holds no record (or is gone) and answers
// false; so it does when the record cannot be taken, and then marks the
// model unreadable. Write answers false when the handle names no live
// object or the model is marked unreadable, keeping the stored record.
// `inputs`, when given, tells what a read took from the document (see
// RecordInputs).
OCM3D_EXPORT bool readModel(const WrapSomething& handle, CompositeModel& model, RecordInputs* inputs = nullptr);
OCM3D_EXPORT bool writeModel(const WrapSomething& handle, const CompositeModel& model);

}  // namespace ocm3D
