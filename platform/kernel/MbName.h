#pragma once

#include "MbExport.h"

#include <compare>
#include <string>
#include <utility>

// The name of a face or an edge. Two names are equal when their texts are.
// An empty name names nothing: no face is found by it.
class MB_EXPORT MbName {
public:
  MbName() = default;
  explicit MbName(std::wstring text) : m_text(std::move(text)) {}

  const std::wstring& GetText() const { return m_text; }
  void SetText(std::wstring text) { m_text = std::move(text); }
  bool IsEmpty() const { return m_text.empty(); }

  friend bool operator==(const MbName&, const MbName&) = default;
  friend auto operator<=>(const MbName&, const MbName&) = default;

private:
  std::wstring m_text;
};
