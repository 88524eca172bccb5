#pragma once
// Reads a DXF file back with an independent reader (python3's ezdxf) and
// lists its model-space entities, one line each, tab-separated:
//   POLYLINE <layer> <vertex count> <closed 0/1> (a light-weight one too)
//   TEXT <layer> <text>
//   POINT <layer>
// or "ERROR <what>" when the reader refuses the file.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace dxfcheck {

// The first python3 that has ezdxf; empty when none has.
inline const std::string& reader() {
  static const std::string found = [] {
    for (std::string candidate : {"/usr/bin/python3", "python3"})
      if (std::system((candidate + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) return candidate;
    return std::string();
  }();
  return found;
}

inline bool haveReader() { return !reader().empty(); }

inline std::vector<std::string> readBack(const std::filesystem::path& file) {
  // One script per test program, so that programs running side by side
  // never read one another's half-written script.
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("torvela_dxf_read_back_" + std::to_string(::getpid()) + ".py");
  std::ofstream(script) << R"(import sys, ezdxf
try:
    doc = ezdxf.readfile(sys.argv[1])
except Exception as error:
    print('ERROR\t' + str(error))
    sys.exit(0)
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'POLYLINE':
        print('POLYLINE\t%s\t%d\t%d' % (e.dxf.layer, len(list(e.vertices)), int(e.is_closed)))
    elif t == 'LWPOLYLINE':
        print('POLYLINE\t%s\t%d\t%d' % (e.dxf.layer, len(e), int(e.closed)))
    elif t == 'TEXT':
        print('TEXT\t%s\t%s' % (e.dxf.layer, e.dxf.text))
    else:
        print('%s\t%s' % (t, e.dxf.layer))
)";
  std::vector<std::string> lines;
  FILE* pipe = popen((reader() + " '" + script.string() + "' '" + file.string() + "' 2>&1").c_str(), "r");
  if (!pipe) return {"ERROR\tno reader"};
  std::array<char, 4096> buffer{};
  std::string all;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) all += buffer.data();
  pclose(pipe);
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How many entities of each kind on each layer: "POLYLINE Contour" -> 2.
inline std::map<std::string, int> countByLayer(const std::vector<std::string>& lines) {
  std::map<std::string, int> counts;
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string kind, layer;
    std::getline(fields, kind, '\t');
    std::getline(fields, layer, '\t');
    ++counts[kind + " " + layer];
  }
  return counts;
}

}  // namespace dxfcheck
