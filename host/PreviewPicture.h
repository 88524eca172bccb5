#pragma once
// The preview picture: a document's visible preview objects drawn into a
// PNG along a view direction (the script verb `render preview`).
#include <array>
#include <filesystem>
#include <string>

namespace zmapi::host {
class TessellationManager;
}

namespace zenmar {

// Draws `manager`'s visible objects seen along `direction` (not all zero),
// fitted into `pixels` across, into `file`; false with the reason in `why`
// when there is nothing to draw or the file cannot be written.
bool renderPreviewImage(const zmapi::host::TessellationManager& manager, const std::array<double, 3>& direction,
                        int pixels, const std::filesystem::path& file, std::wstring& why);

}  // namespace zenmar
