/*
 * Works out the texts and column places that the rows of one tree fill share, so that a repeated
 * value is turned into text once. The outermost RowTextScope puts a RowTextCache on the view,
 * scopes opened inside it use that one, and the outermost takes it away again. Lookups by value go
 * through maps of the cache itself or, for numbers, directions and colours, through the view's
 * ValueTexts, which outlive the cache.
 */
#include "QT/RowTextCache.h"

#include "ImpVisualPlyEditor.h"
#include "QT/BaseTreeRepresentation.h"
#include "QT/QtStrings.h"
#include "res/ResourceIds.h"

#include "RebuilderBaseImp.h"

#include <algorithm>
#include <bit>

namespace {

using N = NameColumnTable;

// The cells copied from a row into the tree; step, included, colour and
// the id columns are not shown from the row.
const N kShownFromRow[] = {
    N::structures,         N::designation,       N::name,         N::parent,   N::included,
    N::direction,          N::plySource,         N::cs,           N::material, N::thickness,
    N::thicknessMonolayer, N::materialType,      N::scale,        N::cellSize, N::drapeWrnAnlgeLimit,
    N::drapeAngleLimit,    N::drapeMaxDeviation, N::rectifyStatus};

// The value found under `key`, made by `make` the first time.
template <class Map, class Key, class Make>
const typename Map::mapped_type& memo(Map& map, const Key& key, Make make) {
  // The reference handed out stays good while the map grows, since neither std::map nor
  // std::unordered_map moves its elements; clearing the map ends it.
  auto found = map.find(key);
  if (found == map.end()) found = map.emplace(key, make()).first;
  return found->second;
}

// A number as a key: -0 and 0 show differently, and a NaN equals no number.
std::uint64_t bitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

}  // namespace

void ValueTexts::trim() {
  constexpr std::size_t kMost = 4096;
  // Each map is judged by itself and emptied whole: 4096 entries stay, 4097 all go.
  if (numbers.size() > kMost) numbers.clear();
  if (directions.size() > kMost) directions.clear();
  if (colours.size() > kMost) colours.clear();
}

RowTextCache::RowTextCache(const BaseTreeRepresentation& view) : m_values(view.valueTexts()) {
  // Made only here, so that no text handed out during the fill goes.
  m_values.trim();
  const TreeRepState state = view.getRepresentationType();
  for (std::uint32_t kind = 0; kind < kColumnKindCount; ++kind)
    m_columns[kind] = getColumnPos(static_cast<N>(kind), state);
  for (const ColumnUnit& unit : headerList) {
    if (unit.type == N::icon) continue;
    const bool visible = view.isColumnVisible(unit.type);
    m_emptyRow.insert(unit.type, L"", visible);
    // The id cell has no header unit looked up here; it takes the visibility of the column it
    // belongs to.
    if (unit.type == N::structures) m_emptyRow.insert(N::structuresID, L"", visible);
    if (unit.type == N::material) m_emptyRow.insert(N::materialID, L"", visible);
  }
  for (N type : kShownFromRow)
    if (column(type) >= 0) m_shown.emplace_back(type, column(type));
  m_shaded = shadedColumnsOf(view);
  const auto rightmostFirst = [](const auto& a, const auto& b) { return a.second > b.second; };
  std::stable_sort(m_shown.begin(), m_shown.end(), rightmostFirst);
  m_rectified[0] = LoadString(IDS_NON_ACTUAL_RECTIFY);
  m_rectified[1] = LoadString(IDS_ACTUAL_RECTIFY);
  m_rectifiedLibrary = vcm3D::ImpVisualPlyEditor::rectifyStatusLibrary();
}

std::uint32_t RowTextCache::shadedColumnsOf(const BaseTreeRepresentation& view) {
  const TreeRepState state = view.getRepresentationType();
  const FilterHeaderFunc shown = view.getFilterForHeader();
  std::uint32_t shaded = 0;
  // Shown columns 0, 2 and 3 give 1 + 4 + 8 = 13. A column at 32 or beyond has no bit in the mask
  // and is left out, for shifting that far is undefined.
  for (const ColumnUnit& unit : headerList)
    if (const int c = getColumnPos(unit.type, state); shown(unit) && c >= 0 && c < 32) shaded |= 1u << c;
  return shaded;
}

const RowTextCache::Material& RowTextCache::material(const std::wstring& xml) {
  return memo(m_materials, xml, [&] { return Material{ocm3D::materialNameOf(xml), ocm3D::materialLocationOf(xml)}; });
}

const std::wstring& RowTextCache::number(double value) {
  return memo(m_values.numbers, bitsOf(value), [&] { return formatNumber(value); });
}

const std::wstring& RowTextCache::direction(ocm3D::AngleType type, double angle) {
  return memo(m_values.directions, std::pair(static_cast<int>(type), bitsOf(angle)),
              [&] { return ocm3D::getAngleName(type, angle); });
}

const std::wstring& RowTextCache::colour(std::uint32_t rgb) {
  // The key drops the top byte, so 0xFF102030 and 0x00102030 share the text made for whichever
  // came first.
  return memo(m_values.colours, rgb & 0xFFFFFFu, [&] { return colourText(rgb); });
}

// Tries the column's last text first, which spares the hashing when neighbouring rows show the
// same. The kept pointers stay good because m_texts does not move its entries as it grows and
// nothing here erases from it. A negative column goes straight to the map.
const QString& RowTextCache::shared(int column, const std::wstring& text) {
  if (column < 0) return memo(m_texts, text, [&] { return toQ(text); });
  if (static_cast<std::size_t>(column) >= m_lastTexts.size()) m_lastTexts.resize(column + 1, nullptr);
  const std::pair<const std::wstring, QString>*& last = m_lastTexts[column];
  if (last && last->first == text) return last->second;
  auto found = m_texts.find(text);
  if (found == m_texts.end()) found = m_texts.emplace(text, toQ(text)).first;
  last = &*found;
  return found->second;
}

RowTextScope::RowTextScope(const BaseTreeRepresentation& view, bool elementKeys)
    : m_view(view), m_texts(view.m_rowTexts) {
  // With a cache already on the view, `elementKeys` is ignored: the scope that made the cache has
  // decided it.
  if (m_texts) return;
  m_own = std::make_unique<RowTextCache>(view);
  m_own->m_elementKeys = elementKeys;
  m_texts = m_view.m_rowTexts = m_own.get();
}

RowTextScope::~RowTextScope() {
  // Runs before m_own deletes the cache, so the view is not left pointing at it. An inner scope
  // owns none and leaves the pointer alone.
  if (m_own) m_view.m_rowTexts = nullptr;
}
