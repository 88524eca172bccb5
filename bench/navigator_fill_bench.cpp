// Filling the structure navigator's complete view with a large structure
// (50 layups of 50 to 400 plies: 2,500 to 20,000 plies), against filling a
// plain QTreeWidget with the same rows and texts in the same run; times are
// the thread's processor time, with the ratio and the cost per row. Each
// iteration fills both once; besides the means, the counters ending in
// `_best` take the fastest fill of each, the one least disturbed by other
// work on a shared machine.
#include "BenchModel.h"

#include "HostSession.h"
#include "LibFunctions.h"
#include "QT/TreeWidget.h"

#include <QApplication>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace {

// The host's Qt application, made once for the benchmarks that draw.
void ensureApplication() {
  static int argc = 1;
  static char name[] = "torvela_bench";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

// The texts of a filled tree: per top-level item its texts and its children's.
struct TreeTexts {
  std::vector<QStringList> layups;
  std::vector<std::vector<QStringList>> children;
};

QStringList textsOf(QTreeWidgetItem* item, int columns) {
  QStringList texts;
  for (int c = 0; c < columns; ++c) texts << item->text(c);
  return texts;
}

// A plain QTreeWidget filled with the same rows and texts, layups expanded.
void fillPlain(QTreeWidget& tree, const TreeTexts& texts) {
  tree.clear();
  for (std::size_t i = 0; i < texts.layups.size(); ++i) {
    auto* layup = new QTreeWidgetItem(texts.layups[i]);
    for (const QStringList& child : texts.children[i]) new QTreeWidgetItem(layup, child);
    tree.addTopLevelItem(layup);
    layup->setExpanded(true);
  }
}

double millisecondsOf(const std::function<void()>& work) {
  const benchmodel::Clock::time_point start = benchmodel::Clock::now();
  work();
  return benchmodel::millisecondsSince(start);
}

void NavigatorCompleteViewFill(benchmark::State& state) {
  ensureApplication();
  const int layups = static_cast<int>(state.range(0));
  const int plies = static_cast<int>(state.range(1));
  zenmar::Session session;
  zmapi::IZenmarDocument3DPtr doc3d = benchmodel::makeStructure(session, layups, plies);
  modelbuilder::Run run = modelbuilder::load(doc3d);
  NavigatorPtr navigator = run.manager->getNavigator();

  TreeWidget navigatorTree(nullptr, run.manager);
  navigatorTree.updateTree(navigator);
  TreeTexts texts;
  const int columns = navigatorTree.columnCount();
  for (int i = 0; i < navigatorTree.topLevelItemCount(); ++i) {
    QTreeWidgetItem* layup = navigatorTree.topLevelItem(i);
    texts.layups.push_back(textsOf(layup, columns));
    texts.children.emplace_back();
    for (int j = 0; j < layup->childCount(); ++j) texts.children.back().push_back(textsOf(layup->child(j), columns));
  }
  // Each timed fill of either tree replaces a fill of the same rows, as the
  // navigator's fill always replaces its last one: the items freed are
  // part of both.
  QTreeWidget plainTree;
  plainTree.setColumnCount(columns);
  fillPlain(plainTree, texts);

  double navigatorMs = 0.0, plainMs = 0.0;
  double navigatorBest = std::numeric_limits<double>::infinity(), plainBest = navigatorBest;
  for (auto _ : state) {
    const double ms = millisecondsOf([&] { navigatorTree.updateTree(navigator); });
    state.SetIterationTime(ms / 1000.0);
    navigatorMs += ms;
    navigatorBest = std::min(navigatorBest, ms);
    const double plain = millisecondsOf([&] { fillPlain(plainTree, texts); });
    plainMs += plain;
    plainBest = std::min(plainBest, plain);
  }
  const double n = static_cast<double>(state.iterations());
  const double rows = static_cast<double>(layups) * (plies + 1);
  state.counters["rows"] = rows;
  state.counters["us_per_row"] = 1000.0 * navigatorMs / n / rows;
  state.counters["navigator_ms"] = navigatorMs / n;
  state.counters["plain_qtreewidget_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0 ? navigatorMs / plainMs : 0.0;
  state.counters["us_per_row_best"] = 1000.0 * navigatorBest / rows;
  state.counters["ratio_best"] = plainBest > 0 ? navigatorBest / plainBest : 0.0;
  navigatorTree.clear();
  UnloadZenmarLibrary();
  session.journal().clear();
  zmapi::host::calls().clear();
}

}  // namespace

BENCHMARK(NavigatorCompleteViewFill)
    ->Args({50, 50})
    ->Args({50, 100})
    ->Args({50, 200})
    ->Args({50, 400})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
