// The HDF5 export of a part of 50 layups of 200 plies each: every layup's
// chosen plies rebuilt, their records filled, written as the payload text
// and handed to the writer library (ExportH5), against writing the same
// arrays straight into an HDF5 file with libhdf5 (WriteArraysWithLibhdf5).
// Both write one file per layup; the ratio of their times is reported by
// the first as "ratio_to_libhdf5" once both have run.
#include "support/ModelBuilder.h"

#include "ExportToH5Process.h"
#include "HDF5Export.h"
#include "HostSession.h"
#include "LibFunctions.h"

#include <benchmark/benchmark.h>
#include <hdf5.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLayups = 50;
constexpr int kPlies = 200;

// The part, its layups, the records of every layup (for the direct write)
// and the folder the files go to; made once for both benchmarks.
struct Model {
  Model() {
    document = session.newDocument(zmapi::zmDocumentPart, L"Bench");
    InitLibrary(&session.app());
    session.journal().setListener({});
    doc3d = zmapi::IZenmarDocument3DPtr(zmapi::SmartPtr<zmapi::host::Document>(document));
    zmapi::IPartPtr part = document->GetWorkPart();
    zmapi::IModelObjectPtr skin = modelbuilder::addSkin(part);
    zmapi::IModelObjectPtr start = modelbuilder::addPoint(part, L"Start", MbCartPoint3D(20, 30, 0));
    for (int i = 0; i < kLayups; ++i) modelbuilder::makeLayup(doc3d, skin, start, L"Layup " + std::to_wstring(i), kPlies);
    folder = fs::temp_directory_path() / "torvela-h5-bench";
    fs::create_directories(folder);
  }
  ~Model() {
    UnloadZenmarLibrary();
    fs::remove_all(folder);
  }

  // The export process of layup `index` with every ply chosen.
  std::shared_ptr<vcm3D::ExportToH5Process> process(const modelbuilder::Run& run, unsigned index) {
    run.editor->setActiveLayup(index);
    auto process = std::make_shared<vcm3D::ExportToH5Process>(run.manager);
    if (!process->init(L"")) return nullptr;
    process->getCompositeSelection()->selectAll();
    return process;
  }

  zenmar::Session session;
  zmapi::host::Document* document = nullptr;
  zmapi::IZenmarDocument3DPtr doc3d;
  fs::path folder;
  std::vector<CompCAEData> records;
  double exportSeconds = 0, directSeconds = 0;
};

Model& model() {
  static Model m;
  return m;
}

// ---------------------------------------------------------------- direct

hid_t doubles(hid_t group, const char* name, const std::vector<std::vector<double>>& rows, hsize_t width) {
  std::vector<double> flat;
  for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
  hsize_t dims[2] = {rows.size(), width};
  hid_t space = H5Screate_simple(2, dims, nullptr);
  hid_t set = H5Dcreate2(group, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  if (!flat.empty()) H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, flat.data());
  H5Dclose(set);
  H5Sclose(space);
  return 0;
}

void writeDirect(const fs::path& file, const CompCAEData& data) {
  hid_t f = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  int n = 0;
  for (const PlyCAEData& ply : data.plies) {
    hid_t g = H5Gcreate2(f, ("ply" + std::to_string(n++)).c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    doubles(g, "points", ply.points, 3);
    std::vector<unsigned> cells;
    for (const auto& c : ply.polygons) cells.insert(cells.end(), c.begin(), c.end());
    hsize_t dims[2] = {ply.polygons.size(), 3};
    hid_t space = H5Screate_simple(2, dims, nullptr);
    hid_t set = H5Dcreate2(g, "polygons", H5T_STD_U32LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (!cells.empty()) H5Dwrite(set, H5T_NATIVE_UINT, H5S_ALL, H5S_ALL, H5P_DEFAULT, cells.data());
    H5Dclose(set);
    H5Sclose(space);
    doubles(g, "refdirs", ply.refdirs, 3);
    doubles(g, "normals", ply.normals, 3);
    doubles(g, "thicknesses", {ply.thicknesses}, ply.thicknesses.size());
    H5Gclose(g);
  }
  H5Fclose(f);
}

// ---------------------------------------------------------------- benchmarks

void ExportH5(benchmark::State& state) {
  Model& m = model();
  std::size_t plies = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    modelbuilder::Run run = modelbuilder::load(m.doc3d);
    m.records.clear();
    plies = 0;
    for (unsigned i = 0; i < kLayups; ++i) {
      auto process = m.process(run, i);
      m.records.push_back(process->buildRecord());
      plies += m.records.back().plies.size();
      HDF5Export writer;
      writer.createH5File((m.folder / ("export" + std::to_string(i) + ".h5")).wstring(), m.records.back());
    }
    m.exportSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["plies"] = static_cast<double>(plies);
}

void WriteArraysWithLibhdf5(benchmark::State& state) {
  Model& m = model();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < m.records.size(); ++i)
      writeDirect(m.folder / ("direct" + std::to_string(i) + ".h5"), m.records[i]);
    m.directSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["export_s"] = m.exportSeconds;
  state.counters["libhdf5_s"] = m.directSeconds;
  state.counters["ratio_to_libhdf5"] = m.directSeconds > 0 ? m.exportSeconds / m.directSeconds : 0;
}

}  // namespace

BENCHMARK(ExportH5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WriteArraysWithLibhdf5)->Unit(benchmark::kMillisecond)->Iterations(3);
