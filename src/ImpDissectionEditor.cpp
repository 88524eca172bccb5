/*
 * Splits the active ply of a layup into new plies, one for each picked point, bounded by picked
 * objects and by fibres of the source's drape net. m_pointRefs and m_dissectedPlies run in
 * parallel, so a change to one has to keep the other in step. For the preview, updateModel
 * rebuilds the new plies, while analyseModel analyses the source, places the fibres and hands them
 * to the plies. prepareDissectedPlies then turns those fibres into curves of the part and gives
 * the plies their own coordinate systems. m_laidCloth is a net computed for the current source and
 * is dropped when the source changes.
 */
#include "ImpDissectionEditor.h"

#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "UnitExchange.h"

#include "MbMath.h"
#include "MbPlacement3D.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vcm3D {

// Compares through the host's isSameObject, since two pointers may stand for one object. A miss
// returns list.size(), so callers test the index against the size before using it.
std::size_t ImpDissectionEditor::indexOf(const std::vector<IModelObjectPtr>& list, const IModelObjectPtr& object) {
  for (std::size_t k = 0; k < list.size(); ++k)
    if (zmapi::isSameObject(zmapi::SmartPtr<zmapi::IAPIObject>(list[k]), zmapi::SmartPtr<zmapi::IAPIObject>(object)))
      return k;
  return list.size();
}

// ---------------------------------------------------------------- layup and source

void ImpDissectionEditor::setLayupEditor(std::shared_ptr<ImpVisualCompEditor> layup) {
  if (layup == m_layupEditor) return;
  // The old plies have to go while m_layupEditor still points to the layup that holds them,
  // because dropPlies removes them through that pointer. The cuts and points are kept, and
  // createDissectedPlies makes new plies from them in the new layup.
  removeDissectedPlies();
  m_laidCloth.reset();
  m_layupEditor = std::move(layup);
  m_netFiberEditor->clearFibers();
  resetCutFibersToDissectedPlies();
  createDissectedPlies();
}

std::shared_ptr<ImpVisualPlyEditor> ImpDissectionEditor::getPlyEditor() const {
  if (!m_layupEditor) return nullptr;
  return m_layupEditor->ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(m_layupEditor->getActiveElement());
}

void ImpDissectionEditor::setPlyAt(std::size_t position) {
  if (!m_layupEditor || position >= m_layupEditor->getElements().size()) return;
  if (position == m_layupEditor->getActiveElement() && getPlyEditor()) return;
  // Plies and cloth are dropped before the active element moves, because getPlyEditor gives the
  // new source from then on. The points stay picked and the split is made again on the new ply.
  removeDissectedPlies();
  m_laidCloth.reset();
  m_layupEditor->setActivePlyAt(position);
  m_netFiberEditor->clearFibers();
  resetCutFibersToDissectedPlies();
  createDissectedPlies();
}

// ---------------------------------------------------------------- new plies

void ImpDissectionEditor::createDissectedPlies() {
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!m_layupEditor || m_pointRefs.empty() || !source) return;
  // Replaces the list without removing what it held, so callers run removeDissectedPlies first;
  // plies left over would stay in the layup with nothing here pointing to them.
  m_dissectedPlies = m_layupEditor->dissectionPly(m_appMng, source, m_cutRefs, m_pointRefs);
  applyPostfix();
}

void ImpDissectionEditor::dropPlies(const std::vector<std::shared_ptr<ImpVisualPlyEditor>>& plies) {
  if (!m_layupEditor || plies.empty()) return;
  m_layupEditor->removeRebuilders(std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>>(plies.begin(), plies.end()));
  // Their host objects were made for the split alone.
  std::vector<IModelObjectPtr> objects;
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : plies)
    if (IModelObjectPtr object = ply->getModelObject()) objects.push_back(object);
  if (!objects.empty() && m_appMng && m_appMng->getDocument())
    ZenmarAppl::deleteObjects(m_appMng->getDocument(), objects, true);
}

void ImpDissectionEditor::removeDissectedPlies() {
  dropPlies(m_dissectedPlies);
  m_dissectedPlies.clear();
}

void ImpDissectionEditor::updateDissectedPlies() {
  removeDissectedPlies();
  createDissectedPlies();
}

void ImpDissectionEditor::resetCutFibersToDissectedPlies() {
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!m_layupEditor || m_dissectedPlies.empty() || !source) return;
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) m_netFiberEditor->setCutFiber(*ply, source.get());
}

void ImpDissectionEditor::clearFibers() {
  // The plies hold fibres handed to them earlier, so clearing the net editor is not enough: the
  // next call passes its present state on to them.
  m_netFiberEditor->clearFibers();
  resetCutFibersToDissectedPlies();
}

// ---------------------------------------------------------------- cuts and points

void ImpDissectionEditor::addRemoveCuts(const std::vector<IModelObjectPtr>& objects) {
  // Each object toggles: one already in the list is taken out, another is added. An object given
  // twice in one call is therefore added and removed again, or the reverse.
  for (const IModelObjectPtr& object : objects) {
    if (!object) continue;
    if (indexOf(m_cutRefs, object) < m_cutRefs.size())
      for (std::size_t k; (k = indexOf(m_cutRefs, object)) < m_cutRefs.size();) m_cutRefs.erase(m_cutRefs.begin() + k);
    else
      m_cutRefs.push_back(object);
    for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->addRemoveCutObj(IZenmarAPIObjectPtr(object));
  }
}

void ImpDissectionEditor::addRemoveCutFibers(const std::vector<int>& ids) {
  std::vector<int> selected = m_netFiberEditor->getSelectedNetFiberIds();
  // Toggles on a copy of the choice: with 4 and 7 chosen, the ids 7 and 9 leave 4 and 9. Ids that
  // are not net fibres are filtered out first.
  for (int id : m_netFiberEditor->takeNetFiberIdsOnly(ids)) {
    auto found = std::find(selected.begin(), selected.end(), id);
    if (found != selected.end())
      selected.erase(found);
    else
      selected.push_back(id);
  }
  m_netFiberEditor->setSelectedNetFiberIds(selected);
  // The chosen fibres are placed again on the next preview.
  m_netFiberEditor->resetRebuiltModel(ocm3D::rdtActionFiber);
  resetCutFibersToDissectedPlies();
}

void ImpDissectionEditor::addRemovePoints(const std::vector<IModelObjectPtr>& objects) {
  for (const IModelObjectPtr& object : objects) {
    if (!object) continue;
    std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
    // The index found among the points is also the index of the ply, since both lists keep the
    // same order. Removing the second of three points drops the second ply, and applyPostfix gives
    // the third one the second number.
    const std::size_t k = indexOf(m_pointRefs, object);
    if (k < m_pointRefs.size()) {
      m_pointRefs.erase(m_pointRefs.begin() + k);
      if (source && m_layupEditor && k < m_dissectedPlies.size()) {
        dropPlies({m_dissectedPlies[k]});
        m_dissectedPlies.erase(m_dissectedPlies.begin() + k);
        applyPostfix();
      }
      continue;
    }
    // Without a source no ply can be made, so the point is only remembered; createDissectedPlies
    // makes its ply once a layup with an active ply is set.
    if (!source || !m_layupEditor) {
      m_pointRefs.push_back(object);
      continue;
    }
    // A point whose ply cannot be made is not kept: the points and the new
    // plies stay one for one.
    std::vector<std::shared_ptr<ImpVisualPlyEditor>> made =
        m_layupEditor->dissectionPly(m_appMng, source, m_cutRefs, {object});
    if (made.empty() || !made.front()) continue;
    m_pointRefs.push_back(object);
    // dissectionPly was given the picked objects alone as cuts; the borders that come from net
    // fibres reach the new ply through this call.
    m_netFiberEditor->setCutFiber(*made.front(), source.get());
    m_dissectedPlies.push_back(made.front());
    applyPostfix();
  }
}

namespace {

// Makes a new point one that the host keeps on the face at (u, v), so that
// the strip it stands for stays on the surface when the surface changes.
void bindToFace(const IModelObjectPtr& point, const IModelObjectPtr& surface, const MbName& face,
                const MbCartPoint& uv) {
  zmapi::SmartPtr<zmapi::IPoint3D> definition(point);
  zmapi::SmartPtr<zmapi::IPoint3DParamSurface> params(point);
  if (!definition || !params) return;
  definition->SetAssociative(true);
  definition->SetDefinition(zmapi::zmPointOnSurface);
  params->SetFace(surface, face.GetText());
  params->SetParamKind(zmapi::zmSurfaceParamOwn);
  params->SetU(uv.x);
  params->SetV(uv.y);
  params->SetKeepInside(true);
  point->Update();
}

}  // namespace

void ImpDissectionEditor::createDissectedPlyPoints() {
  zmapi::IPartPtr part = m_appMng ? m_appMng->getPart() : nullptr;
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!part || !m_layupEditor || !source) return;
  bool specified = false;
  const IModelObjectPtr surface = m_layupEditor->getObj(specified);
  std::vector<IModelObjectPtr> points;
  for (MbCartPoint3D at : m_netFiberEditor->getPointsForPlyParts(source.get(), Math::visualSag)) {
    // The point on the layup's surface: the same place each time it is asked for.
    MbName face;
    MbCartPoint uv;
    const bool onSurface = surface && ZenmarAppl::GetPointOnSurface(surface, at, face, uv);
    IModelObjectPtr point;
    // An existing point of the part is reused when each coordinate differs by less than 0.01:
    // 100.005 matches 100, 100.02 does not. This keeps repeated runs from piling up points in one
    // place.
    for (const IModelObjectPtr& object : part->GetObjects()) {
      MbCartPoint3D p;
      zmapi::IPartPtr owner;
      if (!object || object->GetType() != zmapi::o3d_point3D || !ZenmarAppl::GetVertexParamByEntity(object, p, owner))
        continue;
      if (std::fabs(p.x - at.x) < 0.01 && std::fabs(p.y - at.y) < 0.01 && std::fabs(p.z - at.z) < 0.01) {
        point = object;
        break;
      }
    }
    if (!point) {
      point = ZenmarAppl::CreatePoint(part, at);
      if (point && onSurface) bindToFace(point, surface, face, uv);
    }
    if (point) points.push_back(point);
  }
  addRemovePoints(points);
}

// ---------------------------------------------------------------- width and selection

double ImpDissectionEditor::getSplitWidth() const {
  if (!m_useWidthFromSource) return m_netFiberEditor->getSplitWidth();
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!m_layupEditor || !source) return m_netFiberEditor->getSplitWidth();
  // The material's roll width is kept in metres, the strip width in millimetres.
  return source->getWidth() * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm);
}

void ImpDissectionEditor::setSplitWidth(double width) {
  m_netFiberEditor->setSplitWidth(width);
}

void ImpDissectionEditor::setUseWidthFromSource(bool use) {
  // Copies the width in force into the net editor before the flag changes, while getSplitWidth can
  // still answer with the source's width. Once the flag is cleared it returns the net editor's own
  // value, and the strips would jump to whatever was set there before.
  if (!use) m_netFiberEditor->setSplitWidth(getSplitWidth());
  m_useWidthFromSource = use;
  m_netFiberEditor->resetRebuiltModel(ocm3D::rdtActionFiber);
}

// Has three cases: a valid index marks or unmarks one ply, kNoPly unmarks them all whatever the
// flag says, and another index does nothing. The last case covers an m_selectedPly left over from
// a longer list.
void ImpDissectionEditor::choose(std::uint32_t index, bool selected) {
  if (index < m_dissectedPlies.size()) {
    m_dissectedPlies[index]->setRebuiltModelSelected(ocm3D::rdtGeometry, selected);
    return;
  }
  if (index != kNoPly) return;
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies)
    ply->setRebuiltModelSelected(ocm3D::rdtGeometry, false);
}

void ImpDissectionEditor::selectPly(std::uint32_t index) {
  choose(m_selectedPly, false);
  m_selectedPly = index;
  choose(index, true);
}

std::vector<std::pair<int, bool>> ImpDissectionEditor::getDissectedPliesTessSelection() const {
  std::vector<std::pair<int, bool>> ids;
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) {
    std::vector<std::pair<int, bool>> own = ply->getRebuiltModelTessSelection(ocm3D::rdtGeometry);
    ids.insert(ids.end(), own.begin(), own.end());
  }
  return ids;
}

// ---------------------------------------------------------------- Enter

std::vector<std::shared_ptr<ImpVisualPlyEditor>> ImpDissectionEditor::prepareDissectedPlies(
    const zmapi::IPartPtr& part) {
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!m_layupEditor || !source) return m_dissectedPlies;
  // One curve per fibre, however many plies it bounds, laid onto the
  // source ply's surface, off which the fibre's chords between the net's
  // nodes run.
  std::vector<std::pair<ocm3D::NetFiber, IModelObjectPtr>> made;
  const SPtr<MbFaceShell> shell = source->getFaceShellForAnalyse();
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) {
    // A split by objects makes no curves from fibres; the steps after the loop still run for it.
    if (m_splitMethod == sm_objects) break;
    for (const ocm3D::NetFiber& fiber : ply->getNetFiberForCut()) {
      // Strips that adjoin can share a fibre. Offset, direction and index identify it: if two
      // plies both carry the warp fibre 12 at offset 0, the first creates the curve and the second
      // takes the same object.
      auto same = std::find_if(made.begin(), made.end(), [&](const auto& entry) {
        return entry.first.offset == fiber.offset && entry.first.isWarp == fiber.isWarp &&
               entry.first.index == fiber.index;
      });
      IModelObjectPtr curve;
      if (same != made.end()) {
        curve = same->second;
      } else {
        const SPtr<MbCurve3D> line = shell ? ocm3D::laidOnShell(*shell, fiber.curve.get()) : fiber.curve;
        curve = cu::CreateUnhistoredCurve(line, part, ocm3D::FiberLineAttrName);
        if (!curve) continue;
        made.emplace_back(fiber, curve);
      }
      ply->addRemoveCutObj(IZenmarAPIObjectPtr(curve));
    }
    // The curves added above take the place of the fibres as borders of this ply.
    ply->setNetFiberForCut({});
  }
  // The borders the split gave each strip stay known as the split's.
  WrapSomethings sourceCuts;
  source->ocm3D::PlyRebuilder::getCuts(sourceCuts);
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) {
    WrapSomethings cuts, given;
    // Read after the curves were added, so that these count as the split's too. With A on the
    // source and A, B and C on the strip, given becomes B and C.
    ply->ocm3D::PlyRebuilder::getCuts(cuts);
    for (const WrapSomething& cut : cuts)
      if (std::none_of(sourceCuts.begin(), sourceCuts.end(),
                       [&](const WrapSomething& own) { return ocm3D::isSameHandle(own, cut); }))
        given.push_back(cut);
    ply->setSplitCuts(given);
  }
  alignToSourceCloth(part);
  return m_dissectedPlies;
}

std::shared_ptr<const ocm3D::DrapeNet> ImpDissectionEditor::sourceCloth(bool lay) {
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!source) return nullptr;
  // The source's own net comes first, then the one laid earlier, then a new one, computed only
  // when lay is true. A null answer means there is no cloth to follow, and the callers have to
  // accept it.
  if (std::shared_ptr<const ocm3D::DrapeNet> net = source->getDrapeNet(); net && !net->isEmpty()) return net;
  if (m_laidCloth || !lay) return m_laidCloth;
  const ocm3D::PlyRebuilder::DrapeJob job = source->drapeJob();
  if (!job.ready) return nullptr;
  auto net = std::make_shared<const ocm3D::DrapeNet>(ocm3D::computeDrapeNet(*job.surface, job.input));
  if (net->isEmpty()) return nullptr;
  // Reached with a filled net only, so after an empty one the next call tries again. The net is
  // kept until the source changes or its rebuild or drape result is cleared through this class.
  m_laidCloth = net;
  return m_laidCloth;
}

void ImpDissectionEditor::alignToSourceCloth(const zmapi::IPartPtr& part) {
  // The plies were shown laid along this cloth; their systems lay them so.
  const std::shared_ptr<const ocm3D::DrapeNet> net = sourceCloth(true);
  if (!net) return;
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) {
    const std::optional<MbPlacement3D> rosette = ply->rosetteAlongNet(*net);
    // A ply with no rosette, or for which no system can be created, is skipped whole: it keeps the
    // system and the source cloth it has.
    if (!rosette) continue;
    const IModelObjectPtr system =
        ZenmarAppl::CreateCoordinateSystem(part, *rosette, L"Coordinate system " + ply->getDesignation());
    if (!system) continue;
    // The rosette was turned back in the sense the ply counted its angle
    // in (its layup's, maybe mirrored): its own system keeps that sense.
    const bool clockwise = ply->fibreFrame().clockwise;
    // The sense had to be read before these calls, which take the ply off its layup's system and
    // give it one of its own.
    ply->setUseLayupLcs(false);
    ply->setLeftCS(!clockwise);
    ply->setLCSOption(ocm3D::LcsMoveOption::Standard);
    ply->BaseVisualEditor::setLCS(system);
    ply->setSourceCloth(nullptr);
  }
}

void ImpDissectionEditor::setPostfixDelimeter(const std::wstring& delimiter) {
  m_postfixDelimeter = delimiter;
  applyPostfix();
}

void ImpDissectionEditor::setPostfix(int first) {
  m_postfix = first;
  applyPostfix();
}

void ImpDissectionEditor::applyPostfix() {
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!m_layupEditor || !source) return;
  // Numbers follow the order of the list: with the designation P, the delimiter - and m_postfix 3,
  // two plies become P-3 and P-4. Naming all of them again after a removal closes the gap.
  const std::wstring base = source->getDesignation() + m_postfixDelimeter;
  for (std::size_t i = 0; i < m_dissectedPlies.size(); ++i)
    m_dissectedPlies[i]->setDesignation(base + std::to_wstring(m_postfix + static_cast<int>(i)));
}

// ---------------------------------------------------------------- preview

bool ImpDissectionEditor::updateModel(double sag) {
  // The new plies lay their fibre along the source's cloth as Enter's
  // systems will. Splits by width or by net drape the source for the
  // preview anyway: they take its net once laid; a split by objects lays it.
  const std::shared_ptr<const ocm3D::DrapeNet> cloth =
      m_dissectedPlies.empty() ? nullptr : sourceCloth(m_splitMethod == sm_objects);
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) {
    ply->setSourceCloth(cloth);
    ply->updateModel(sag);
  }
  return true;
}

void ImpDissectionEditor::getFaces(std::vector<SPtr<MbFace>>& faces) const {
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->getFaces(faces);
}

void ImpDissectionEditor::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->getGrids(grids);
  // The net editor's grids give way to the new plies as soon as there are any; its lines, in
  // getPolys, are shown in both cases.
  if (m_dissectedPlies.empty() && m_layupEditor) m_netFiberEditor->getGrids(grids);
}

void ImpDissectionEditor::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  m_netFiberEditor->getPolys(polys);
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->getPolys(polys);
}

void ImpDissectionEditor::getPoints(std::vector<MbCartPoint3D>& points) const {
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->getPoints(points);
}

void ImpDissectionEditor::getCurves(std::vector<SPtr<MbCurve3D>>& curves) const {
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->getCurves(curves);
}

void ImpDissectionEditor::getTexts(std::vector<SPtr<ocm3D::TextData3D>>& texts) const {
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->getTexts(texts);
}

ocm3D::AnalysisLines ImpDissectionEditor::analyseModel(double sag, ocm3D::AnalysisType type,
                                                        ocm3D::IProgressIndicator* progress) {
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!m_layupEditor || !source) return {};
  // The net is clipped to the source's outline: a source not rebuilt yet is first.
  if (!source->getRegion()) source->updateModel(sag);
  ocm3D::AnalysisLines lines = source->analyseModel(sag, type, progress);
  // Fibres placed anew (a changed width, overlap, position or offset) bound
  // the new plies at once: the preview drawn next shows the strips Enter
  // makes, without the points being picked again.
  if (m_netFiberEditor->createDissectionFibers(sag, *source)) resetCutFibersToDissectedPlies();
  return lines;
}

void ImpDissectionEditor::getWarnings(std::vector<ocm3D::WarningDartData>& dartWarnings,
                                      ocm3D::WarningData& warning) const {
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) {
    ply->getWarnings(dartWarnings, warning);
    // The first ply that leaves a warning set ends the search, so the dart warnings of the plies
    // after it are not collected.
    if (warning.type != ocm3D::wt_none) return;
  }
}

void ImpDissectionEditor::clearRebuildResult() {
  m_laidCloth.reset();
  std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor();
  if (!source) return;
  source->clearRebuildResult();
  m_netFiberEditor->clearRebuildResult();
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : m_dissectedPlies) ply->clearRebuildResult();
}

void ImpDissectionEditor::clearDrapeShellResult() {
  // Both nets have to go together: sourceCloth would otherwise hand out m_laidCloth, computed from
  // the former state, once the source's own net is gone.
  m_laidCloth.reset();
  if (std::shared_ptr<ImpVisualPlyEditor> source = getPlyEditor()) source->clearDrapeShellResult();
}

}  // namespace vcm3D
