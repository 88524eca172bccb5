#pragma once
// The host's conventions for style samples in report tables: a cell whose
// text is "<prefix><style>.hfx" stands for a drawn sample of a line style
// ("LineStyle_<style>") or of a hatch ("HatchStyle_<line>_<hatch>_<colour>_<step>"),
// and the drawing of such samples into the current 2D document.
#include "ZenmarApplExport.h"

#include <optional>
#include <string>
#include <tuple>

namespace ZenmarAppl {

ZENMARAPPL_EXPORT std::wstring getLineStyleFragmentNamePrefixForReport();
ZENMARAPPL_EXPORT std::wstring getHatchStyleFragmentPrefixForReport();
// The line style a sample name encodes; 0 (no style) when it encodes none.
ZENMARAPPL_EXPORT int getLineStyleFromFragmentNameForReport(const std::wstring& name);
// (line style, hatch style, colour, step) a hatch sample name encodes;
// zeros (and a step of 1) for what it does not give.
ZENMARAPPL_EXPORT std::tuple<int, int, unsigned int, double> getHatchStyleFromFragmentNameForReport(
    const std::wstring& name);

}  // namespace ZenmarAppl

namespace cu {

// A sample of a line style: a line 20 mm long in the current 2D document.
ZENMARAPPL_EXPORT bool SaveLine(int style);
// A sample of a hatch: a rectangle 20 x 8 mm in the line style, filled with
// the hatch in the colour, its lines `step` mm apart.
ZENMARAPPL_EXPORT bool SaveHatchedRectangle(int lineStyle, int hatchStyle, unsigned int color, double step);

}  // namespace cu

// The host's style numbers as system style numbers (the same numbers here).
ZENMARAPPL_EXPORT int convertSystemCurveStyleFromApi(int style);
ZENMARAPPL_EXPORT int convertSystemHatchFromApi(int style);
