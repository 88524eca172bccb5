#pragma once
// Editors of one dart and of one region of a layup, over their models.
#include "LayupModel.h"
#include "RebuilderBaseImp.h"

namespace ocm3D {

class CompRebuilder;

class ZM_EXPORT DartEditor : public RebuilderBaseImp {
public:
  DartEditor(CompRebuilder& layup, std::shared_ptr<IDartModel> model) : m_layup(layup), m_model(std::move(model)) {}
  const std::shared_ptr<IDartModel>& getModel() const { return m_model; }
  CompRebuilder& getLayup() const { return m_layup; }
  std::uint32_t getDartModelId() const { return m_model ? m_model->getId() : 0; }
  // Takes over another dart's data; the model keeps its own id and method.
  void Assign(const IRebuilderResult& rebuilder) override;

protected:
  CompRebuilder& m_layup;
  std::shared_ptr<IDartModel> m_model;
};

class ZM_EXPORT RegionEditor : public RebuilderBaseImp {
public:
  RegionEditor(CompRebuilder& layup, std::shared_ptr<RegionModel> model)
      : m_layup(layup), m_model(std::move(model)) {}
  const std::shared_ptr<RegionModel>& getModel() const { return m_model; }
  CompRebuilder& getLayup() const { return m_layup; }

protected:
  CompRebuilder& m_layup;
  std::shared_ptr<RegionModel> m_model;
};

}  // namespace ocm3D
