/*
 * Builds the rows of a tree that shows plies as its only elements, with their drape and cell
 * settings. createElementItem lets nothing but plies through and hands them to the base's
 * fillPlyItem. fillPlyRow starts from the common element columns and then sets the ply's own,
 * converting stored values by unit coefficients before they become text.
 */
#include "QT/GridTreeRepresentation.h"

#include "ImpVisualPlyEditor.h"
#include "QT/RowTextCache.h"

#include "AngleNames.h"
#include "UnitExchange.h"

namespace {

using N = NameColumnTable;

}  // namespace

GridTreeRepresentation::GridTreeRepresentation(QTreeWidget* tree)
    : BaseTreeRepresentation(tree, TreeRepState::GridRep) {
  setHeaders();
}

QTreeWidgetItem* GridTreeRepresentation::createElementItem(const std::wstring& layupName,
                                                           const EditorKeeperPtr& keeper, QTreeWidgetItem* parent,
                                                           const QIntPair& pair) {
  auto ply = keeper ? keeper->getEditor<vcm3D::ImpVisualPlyEditor>() : nullptr;
  // Cores, zones and empty keepers end here, before an item is created.
  if (!ply) return nullptr;
  QTreeWidgetItem* item = nullptr;
  createItem(parent, pair, item);
  fillPlyItem(layupName, ply, item);
  return item;
}

void GridTreeRepresentation::fillPlyRow(const std::wstring& layupName, const ImpVisualPlyEditorPtr& ply,
                                        TableRow& row) const {
  RowTextScope texts(*this);
  // Has to come first, as the values set below are meant to stand over the common ones; a null ply
  // keeps just these.
  fillElementRow(layupName, ply, row);
  if (!ply) return;
  const double toDegrees = ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::rad_to_angle);
  row.setValue(N::materialID, texts->material(ply->getMaterialXML()).location);
  auto [source, specified] = ply->getSourcePly();
  // The name is asked for only when there is a source ply; otherwise the column is blank.
  row.setValue(N::plySource, source ? ply->getSourcePlyName() : L"");
  row.setValue(N::direction, texts->direction(ply->getAngleType(), ply->getAngle()));
  const double unknown = ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::unknown);
  row.setValue(N::color, texts->colour(ply->getParam().m_color));
  row.setValue(N::scale, texts->number(ply->getScaleCellSize() * unknown));
  // Stays 1.0 if the call below leaves it untouched.
  double cellSize = 1.0;
  ply->getAnalyseCellSize(cellSize);
  row.setValue(N::cellSize, texts->number(cellSize * unknown));
  row.setValue(N::drapeWrnAnlgeLimit, texts->number(ply->getAnalyseWarnValue(ocm3D::atDrape) * toDegrees));
  row.setValue(N::drapeAngleLimit, texts->number(ply->getAnalyseLimitValue(ocm3D::atDeviation) * toDegrees));
  row.setValue(N::drapeMaxDeviation, texts->number(ply->getAnalyseMaxValue() * unknown));
  row.setValue(N::materialType, ply->getUniDirectional());
  row.setValue(N::rectifyStatus, texts->rectified(ply->getRectifyStatus(texts->rectifiedLibrary())));
}
