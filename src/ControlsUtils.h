#pragma once
// Panel controls several processes share, and the moving of object lists
// between the panel and the program. Nothing is kept: every control is found
// again by its resource id.
#include "Highlighter.h"
#include "ProcessTool.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace ocm3D {
class CompRebuilder;
class RebuilderBaseImp;
}  // namespace ocm3D

namespace controlsUtils {

// The coordinate-system controls at the builder's current place: the
// coordinate-system list with its new-system button, the base point field,
// the group of the move option list and the centre point field, and the
// group of the switch of the direction in which angles count. A control the
// builder cannot make is left out.
void createCScontrols(ProcessTool& processTool);

// The start-point controls at the builder's current place: the start point
// as two percentages of the face's parameter ranges, and the field of a
// picked point with its create-point button.
void createStartPointControls(ProcessTool& processTool);

// A two-state switcher registered under `id`, its states captioned with the
// texts of `firstTextId` and `secondTextId`; empty when it cannot be made.
zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> createSwitcher(ProcessTool& processTool, int id, int firstTextId,
                                                            int secondTextId);

// A text edit registered under `id` with its caption; empty when it cannot
// be made.
zmapi::IPropertyControlPtr createTextEdit(ProcessTool& processTool, int id);
// The text of an edit control; empty for any other control.
std::wstring editText(const zmapi::IPropertyControlPtr& control);

// Refills the list: one row per object, in order, with the object's name,
// marked when the object is missing.
void updatePropertyList(zmapi::SmartPtr<zmapi::IPropertyEditList> propList,
                        const std::vector<zmapi::IZenmarAPIObjectPtr>& objList);

// Selects in the view each object whose row of the list is selected; the
// view's selection is not cleared first.
void highlightElementList(Highlighter& highlighter, zmapi::SmartPtr<zmapi::IPropertyEditList> list,
                          const std::vector<zmapi::IZenmarAPIObjectPtr>& object);

// Refills the coordinate-system list with the document's coordinate
// systems (the empty entries of the host's collection left out) and makes
// the row of `current` the current row, found by identity, so that two
// systems of one name stay apart. Answers the systems, one per row.
std::vector<zmapi::IModelObjectPtr> fillCSList(zmapi::IPropertyList& list,
                                               const zmapi::IZenmarDocument3DPtr& document,
                                               const zmapi::IModelObjectPtr& current);
// The coordinate system of the list's current row, resolved through the
// same rows; empty when no row is current or the rows no longer match.
zmapi::IModelObjectPtr chosenCS(const zmapi::IPropertyList& list, const zmapi::IZenmarDocument3DPtr& document);

// The elements of a layup that a list choosing one of them shows: their
// positions in the layup, in order, one row each.
using ElementRows = std::vector<std::size_t>;

// A row for every element of the layup (none without a layup).
ElementRows everyElement(const ocm3D::CompRebuilder* layup);

// Refills a list that chooses one of the layup's elements: a row for each
// of `rows`, with that element's name, and the row of `current`, found by
// identity, made the current row, so that two elements of one name each
// keep a row of their own. An element the rows leave out is shown by its
// name alone; no element, by no row.
void fillElementList(zmapi::IPropertyList& list, const ocm3D::CompRebuilder* layup, const ElementRows& rows,
                     const ocm3D::RebuilderBaseImp* current);
// The position in the layup of the element of the list's current row,
// resolved through the same rows; none when no row is current or the rows
// no longer match the layup's elements.
std::optional<std::size_t> chosenElement(const zmapi::IPropertyList& list, const ocm3D::CompRebuilder& layup,
                                         const ElementRows& rows);

// The text of the grid's current cell, when the current row is the row of
// `propName` (its first cell equals it exactly); false, and `value`
// unchanged, for any other row.
bool getStringValueFromGrid(zmapi::SmartPtr<zmapi::IPropertyGrid> grid, const std::wstring& propName,
                            std::wstring& value);
// The number of that cell, taken only when it lies above the current
// `value`; text that is no number, or a number not above `value`, answers
// false and leaves `value`.
bool getDoubleValueFromGrid(zmapi::SmartPtr<zmapi::IPropertyGrid> grid, const std::wstring& propName,
                            double& value);

}  // namespace controlsUtils
