// The HDF5 export of a part of layups x plies (one layup of 200 and of 1,000
// plies, 500 layups of 20), one file per layup: every ply rebuilt and
// draped, its record filled, written as the payload text and handed to the
// writer library; against writing the same arrays straight into an HDF5 file
// with libhdf5 (the baseline), timed in the same run, layup by layup, in the
// thread's processor time. Reported: the whole export (export_s, its ratio)
// and the part after the record is filled (write_s: payload and writer
// library, its ratio write_ratio), the payload's text made alone (text_s,
// text_ratio: what the text's form costs before it is read) with its bytes
// per ply; the floor of the writer's interface (floor_s: that text made and
// every number in it read back in place) with the export's ratios to it
// (export_floor_ratio, write_floor_ratio); and the peak memory of the
// export above the open document against the payload's size (memory_ratio:
// peak over payload).
#include "BenchModel.h"

#include "ExportToH5Process.h"
#include "HDF5Export.h"
#include "HostSession.h"
#include "ImpVisualPlyEditor.h"
#include "LibFunctions.h"
#include "Text.h"

#include <benchmark/benchmark.h>
#include <hdf5.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using benchmodel::Clock;

void dataset(hid_t group, const char* name, hid_t fileType, hid_t memoryType, const void* data, hsize_t rows,
             hsize_t columns) {
  hsize_t dims[2] = {rows, columns};
  hid_t space = H5Screate_simple(columns == 0 ? 1 : 2, dims, nullptr);
  hid_t set = H5Dcreate2(group, name, fileType, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  if (rows != 0) H5Dwrite(set, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data);
  H5Dclose(set);
  H5Sclose(space);
}

// The baseline: the record's arrays written with libhdf5 alone, a group per
// ply with its points, polygons, reference directions, normals and
// thicknesses.
void writeDirect(const fs::path& file, const CompCAEData& data) {
  hid_t f = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  int n = 0;
  for (const PlyCAEData& ply : data.plies) {
    hid_t g = H5Gcreate2(f, ("ply" + std::to_string(n++)).c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    const auto &points = ply.points.values(), &refdirs = ply.refdirs.values(), &normals = ply.normals.values();
    const auto& polygons = ply.polygons.values();
    dataset(g, "points", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, points.data(), ply.points.size(), 3);
    dataset(g, "polygons", H5T_STD_U32LE, H5T_NATIVE_UINT32, polygons.data(), ply.polygons.size(), 3);
    dataset(g, "refdirs", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, refdirs.data(), ply.refdirs.size(), 3);
    dataset(g, "normals", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, normals.data(), ply.normals.size(), 3);
    dataset(g, "thicknesses", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, ply.thicknesses.data(), ply.thicknesses.size(), 0);
    H5Gclose(g);
  }
  H5Fclose(f);
}

// The floor of the writer library's interface, which takes the record as
// one wide-character XML text: the text made once as the module makes it,
// then every number in it read back where it lies (each number's characters
// narrowed on the stack and read with from_chars), as the least a reader of
// that text does. Answers the numbers read; `sum` keeps the reads from being
// left out.
std::size_t readNumbersInPlace(std::wstring_view text, double& sum) {
  std::size_t count = 0;
  for (std::size_t at = text.find(L'>'); at != std::wstring_view::npos; at = text.find(L'>', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != L'<' && end - at <= 32) ++end;
    if (end >= text.size() || text[end] != L'<' || end == at + 1) continue;
    char digits[40];
    std::size_t n = 0;
    for (std::size_t i = at + 1; i < end; ++i) digits[n++] = static_cast<char>(text[i]);
    double value = 0;
    if (std::from_chars(digits, digits + n, value).ec == std::errc()) {
      sum += value;
      ++count;
    }
    at = end;
  }
  return count;
}

double seconds(Clock::time_point begin) {
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

void ExportH5AgainstLibhdf5(benchmark::State& state) {
  // The processor time of this thread is what is compared: the plies' nets
  // are laid on this thread alone, as the baseline writes on one.
  setenv("TORVELA_THREADS", "1", 1);
  const int layups = static_cast<int>(state.range(0));
  const int pliesPerLayup = static_cast<int>(state.range(1));
  zenmar::Session session;
  zmapi::IZenmarDocument3DPtr doc3d = benchmodel::makeStructure(session, layups, pliesPerLayup);
  const fs::path folder = fs::temp_directory_path() / ("torvela-h5-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);

  double exportSeconds = 0, writeSeconds = 0, directSeconds = 0, textSeconds = 0, payloadBytes = 0;
  double floorSeconds = 0, readSeconds = 0;
  std::size_t numbers = 0;
  double peakKb = 0, payloadKb = 0;
  std::size_t plies = 0, cells = 0;
  for (auto _ : state) {
    exportSeconds = writeSeconds = directSeconds = textSeconds = payloadBytes = floorSeconds = readSeconds = 0;
    numbers = 0;
    plies = cells = 0;
    modelbuilder::Run run = modelbuilder::load(doc3d);
    for (unsigned i = 0; i < static_cast<unsigned>(layups); ++i) {
      run.editor->setActiveLayup(i);
      auto process = std::make_shared<vcm3D::ExportToH5Process>(run.manager);
      if (!process->init(L"")) continue;
      process->getCompositeSelection()->selectAll();

      const double baseKb = benchmodel::resetPeakMemory();
      Clock::time_point begin = Clock::now();
      CompCAEData record = process->buildRecord();
      const Clock::time_point filled = Clock::now();
      {
        HDF5Export writer;
        if (!writer.createH5File((folder / ("export" + std::to_string(i) + ".h5")).wstring(), std::move(record))) {
          // An export that wrote nothing would be timed as a fast one.
          state.SkipWithError(("the export wrote nothing: " + zmapi::utf8(writer.error())).c_str());
          return;
        }
      }
      exportSeconds += seconds(begin);
      writeSeconds += seconds(filled);
      const double layupPeakKb = benchmodel::peakMemoryKb() - baseKb;
      // The same arrays again for the baseline, untimed; then the drape nets
      // of the layup's plies are no longer needed.
      record = process->buildRecord();
      for (const auto& ply : process->getSelectedPlyEditors()) ply->clearDrapeShellResult();

      begin = Clock::now();
      writeDirect(folder / ("direct" + std::to_string(i) + ".h5"), record);
      directSeconds += seconds(begin);

      // The payload's text alone, made again: what its form costs before
      // the writer library reads a character of it; then each of its numbers
      // read back in place, which with the text is the interface's floor.
      begin = Clock::now();
      std::wstring text = record.serializeCompDataToXML();
      textSeconds += seconds(begin);
      const std::size_t payloadChars = text.size();
      double sum = 0;
      const Clock::time_point read = Clock::now();
      numbers += readNumbersInPlace(text, sum);
      floorSeconds += seconds(begin);
      readSeconds += seconds(read);
      benchmark::DoNotOptimize(sum);
      text = std::wstring();
      const double layupPayloadKb = static_cast<double>(payloadChars * sizeof(wchar_t)) / 1024.0;
      payloadBytes += static_cast<double>(payloadChars * sizeof(wchar_t));
      if (layupPeakKb > peakKb) {
        peakKb = layupPeakKb;
        payloadKb = layupPayloadKb;
      }
      plies += record.plies.size();
      for (const PlyCAEData& ply : record.plies) cells += ply.polygons.size();
      fs::remove(folder / ("export" + std::to_string(i) + ".h5"));
      fs::remove(folder / ("direct" + std::to_string(i) + ".h5"));
    }
  }
  state.counters["plies"] = static_cast<double>(plies);
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["export_s"] = exportSeconds;
  state.counters["write_s"] = writeSeconds;
  state.counters["libhdf5_s"] = directSeconds;
  state.counters["ratio"] = directSeconds > 0 ? exportSeconds / directSeconds : 0;
  state.counters["write_ratio"] = directSeconds > 0 ? writeSeconds / directSeconds : 0;
  state.counters["text_s"] = textSeconds;
  state.counters["text_ratio"] = directSeconds > 0 ? textSeconds / directSeconds : 0;
  state.counters["floor_s"] = floorSeconds;
  state.counters["floor_read_s"] = readSeconds;
  state.counters["numbers"] = static_cast<double>(numbers);
  state.counters["export_floor_ratio"] = floorSeconds > 0 ? exportSeconds / floorSeconds : 0;
  state.counters["write_floor_ratio"] = floorSeconds > 0 ? writeSeconds / floorSeconds : 0;
  state.counters["floor_libhdf5_ratio"] = directSeconds > 0 ? floorSeconds / directSeconds : 0;
  state.counters["payload_B_per_ply"] = plies > 0 ? payloadBytes / static_cast<double>(plies) : 0;
  state.counters["peak_MB"] = peakKb / 1024.0;
  state.counters["payload_MB"] = payloadKb / 1024.0;
  state.counters["memory_ratio"] = payloadKb > 0 ? peakKb / payloadKb : 0;
  benchmodel::endSession(session);
  fs::remove_all(folder);
  unsetenv("TORVELA_THREADS");
}

}  // namespace

// Layups x plies per layup.
BENCHMARK(ExportH5AgainstLibhdf5)
    ->Args({1, 200})
    ->Args({1, 1000})
    ->Args({500, 20})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
