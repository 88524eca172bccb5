// The HDF5 export of a part of 50 layups of 200 plies each, one file per
// layup: every ply rebuilt and draped, its record filled, written as the
// payload text and handed to the writer library; against writing the same
// arrays straight into an HDF5 file with libhdf5 (the baseline), timed in
// the same run, layup by layup. Both times and their ratio are reported.
#include "BenchModel.h"

#include "ExportToH5Process.h"
#include "HDF5Export.h"
#include "HostSession.h"
#include "ImpVisualPlyEditor.h"
#include "LibFunctions.h"

#include <benchmark/benchmark.h>
#include <hdf5.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLayups = 50;
constexpr int kPlies = 200;

void dataset(hid_t group, const char* name, hid_t fileType, hid_t memoryType, const void* data, hsize_t rows,
             hsize_t columns) {
  hsize_t dims[2] = {rows, columns};
  hid_t space = H5Screate_simple(columns == 0 ? 1 : 2, dims, nullptr);
  hid_t set = H5Dcreate2(group, name, fileType, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  if (rows != 0) H5Dwrite(set, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data);
  H5Dclose(set);
  H5Sclose(space);
}

template <class T>
std::vector<T> flat(const std::vector<std::vector<T>>& rows) {
  std::vector<T> out;
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// The baseline: the record's arrays written with libhdf5 alone, a group per
// ply with its points, polygons, reference directions, normals and
// thicknesses.
void writeDirect(const fs::path& file, const CompCAEData& data) {
  hid_t f = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  int n = 0;
  for (const PlyCAEData& ply : data.plies) {
    hid_t g = H5Gcreate2(f, ("ply" + std::to_string(n++)).c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    const auto points = flat(ply.points), refdirs = flat(ply.refdirs), normals = flat(ply.normals);
    const auto polygons = flat(ply.polygons);
    dataset(g, "points", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, points.data(), ply.points.size(), 3);
    dataset(g, "polygons", H5T_STD_U32LE, H5T_NATIVE_UINT32, polygons.data(), ply.polygons.size(), 3);
    dataset(g, "refdirs", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, refdirs.data(), ply.refdirs.size(), 3);
    dataset(g, "normals", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, normals.data(), ply.normals.size(), 3);
    dataset(g, "thicknesses", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, ply.thicknesses.data(), ply.thicknesses.size(), 0);
    H5Gclose(g);
  }
  H5Fclose(f);
}

double seconds(Clock::time_point begin) {
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

void ExportH5AgainstLibhdf5(benchmark::State& state) {
  zenmar::Session session;
  zmapi::IZenmarDocument3DPtr doc3d = benchmodel::makeStructure(session, kLayups, kPlies);
  const fs::path folder = fs::temp_directory_path() / "torvela-h5-bench";
  fs::create_directories(folder);

  double exportSeconds = 0, directSeconds = 0;
  std::size_t plies = 0, cells = 0;
  for (auto _ : state) {
    exportSeconds = directSeconds = 0;
    plies = cells = 0;
    modelbuilder::Run run = modelbuilder::load(doc3d);
    for (unsigned i = 0; i < kLayups; ++i) {
      run.editor->setActiveLayup(i);
      auto process = std::make_shared<vcm3D::ExportToH5Process>(run.manager);
      if (!process->init(L"")) continue;
      process->getCompositeSelection()->selectAll();

      Clock::time_point begin = Clock::now();
      const CompCAEData record = process->buildRecord();
      {
        HDF5Export writer;
        writer.createH5File((folder / ("export" + std::to_string(i) + ".h5")).wstring(), record);
      }
      exportSeconds += seconds(begin);

      begin = Clock::now();
      writeDirect(folder / ("direct" + std::to_string(i) + ".h5"), record);
      directSeconds += seconds(begin);

      plies += record.plies.size();
      for (const PlyCAEData& ply : record.plies) cells += ply.polygons.size();
      // The drape nets of the layup's plies are no longer needed.
      for (const auto& ply : process->getSelectedPlyEditors()) ply->clearDrapeShellResult();
    }
  }
  state.counters["plies"] = static_cast<double>(plies);
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["export_s"] = exportSeconds;
  state.counters["libhdf5_s"] = directSeconds;
  state.counters["ratio"] = directSeconds > 0 ? exportSeconds / directSeconds : 0;
  benchmodel::endSession(session);
  fs::remove_all(folder);
}

}  // namespace

BENCHMARK(ExportH5AgainstLibhdf5)->Unit(benchmark::kSecond)->Iterations(1);
