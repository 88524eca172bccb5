/*
 * Reads and writes the composite model as one record of settings and layup models by key.
 * readModel fills a separate model and moves it over the caller's at the end, so a refused record
 * changes nothing but the read state. While that state holds a reason, writeModel refuses too,
 * which keeps the stored record from being overwritten.
 */
#include "CompositeModel.h"

#include "RecordFields.h"


namespace ocm3D {

namespace {
constexpr const char* kRoot = "compositeModel";
}  // namespace

std::shared_ptr<ImpCompModel> CompositeModel::layupModel(std::uint32_t key) {
  std::shared_ptr<ImpCompModel>& model = m_layups[key];
  if (!model) model = std::make_shared<ImpCompModel>();
  return model;
}

CompositeModel CompositeModel::ownCopy() const {
  CompositeModel copy = *this;
  // The copied map still points at this model's layups, so each pointer is replaced by one to a
  // copy.
  for (auto& [key, layup] : copy.m_layups) layup = layup->ownCopy();
  return copy;
}

// The record is read into a fresh model, which replaces `model` only when
// the whole record was sound.
bool readModel(const WrapSomething& handle, CompositeModel& model, RecordInputs* inputs) {
  if (inputs) *inputs = RecordInputs();
  pugi::xml_document record;
  zmapi::host::Entity* holder = nullptr;
  std::wstring unreadable;
  bool parsed = detail::parseRecord(handle, kRoot, record, holder, unreadable);
  model.setReadState(unreadable, {});
  if (!parsed) return false;

  detail::ReadScope scope(holder, inputs);
  CompositeModel loaded;
  pugi::xml_node root = record.document_element();
  loaded.getSettings().load(root.child("settings"));
  for (pugi::xml_node layup : root.children("layup")) {
    std::uint32_t key = 0;
    detail::RecordReader(layup).number("key", key);
    // A repeated key loads into the model that its first layup element made.
    loaded.layupModel(key)->load(layup);
  }
  if (scope.damaged()) {
    model.setReadState(scope.damage(), {});
    return false;
  }
  model = std::move(loaded);
  // Set after the move, which would otherwise overwrite it with the fresh model's own empty state.
  model.setReadState(L"", scope.notices());
  return true;
}

bool writeModel(const WrapSomething& handle, const CompositeModel& model) {
  if (model.isUnreadable()) return false;
  const detail::RecordLayout layout{{"settings", "rectify"}, {"layup", "dart", "region"}, {}};
  return detail::storeRecord(handle, kRoot, [&model](pugi::xml_node& root) {
    pugi::xml_node settings = root.append_child("settings");
    model.getSettings().save(settings);
    for (const auto& [key, layup] : model.layupModels()) {
      pugi::xml_node node = root.append_child("layup");
      detail::RecordWriter(node).number("key", key);
      layup->save(node);
    }
  }, layout);
}

}  // namespace ocm3D
