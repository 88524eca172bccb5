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

// The record is read into a fresh model, which replaces `model` only when
// the whole record was sound.
bool readModel(const WrapSomething& handle, CompositeModel& model) {
  pugi::xml_document record;
  zmapi::host::Entity* holder = nullptr;
  if (!detail::parseRecord(handle, kRoot, record, holder)) return false;

  detail::ReadScope scope(holder);
  CompositeModel loaded;
  pugi::xml_node root = record.document_element();
  loaded.getSettings().load(root.child("settings"));
  for (pugi::xml_node layup : root.children("layup")) {
    std::uint32_t key = 0;
    detail::RecordReader(layup).number("key", key);
    loaded.layupModel(key)->load(layup);
  }
  if (scope.damaged()) return false;
  model = std::move(loaded);
  return true;
}

bool writeModel(const WrapSomething& handle, const CompositeModel& model) {
  return detail::storeRecord(handle, kRoot, [&model](pugi::xml_node& root) {
    pugi::xml_node settings = root.append_child("settings");
    model.getSettings().save(settings);
    for (const auto& [key, layup] : model.layupModels()) {
      pugi::xml_node node = root.append_child("layup");
      detail::RecordWriter(node).number("key", key);
      layup->save(node);
    }
  });
}

}  // namespace ocm3D
