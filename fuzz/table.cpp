// Any bytes as a table file the designer loads into the structure navigator
// of the example wing panel: the host's table reader, the rows made from its
// cells and their import into the composite structure. The first byte says
// how the table is given: a regular file mostly, sometimes a pipe named
// /dev/fd/N that holds the bytes and ends, or a FIFO that holds them and
// never ends. Nothing may crash or hang. FUZZ_TABLE_FIFO=0 gives the FIFO's
// inputs as pipes instead, for a long run on a reader known to wait on one.
#include "PlayerWorld.h"
#include "Journal.h"
#include "ScriptVerbs.h"
#include "Text.h"

#include <QAbstractButton>
#include <QPointer>

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the table's bytes are read from, as long as it lives.
class TableSource {
public:
  TableSource(const std::filesystem::path& folder, std::uint8_t how, std::string_view bytes) {
    // A pipe or a FIFO holds what fits without a reader; the rest is left out.
    const std::string_view held = bytes.substr(0, 16384);
    static const bool fifo = !std::getenv("FUZZ_TABLE_FIFO") || std::string(std::getenv("FUZZ_TABLE_FIFO")) != "0";
    if (how % 8 == 6 || (how % 8 == 7 && !fifo)) {
      int ends[2];
      if (pipe(ends) != 0) std::abort();
      if (write(ends[1], held.data(), held.size()) < 0) std::abort();
      close(ends[1]);
      m_fd = ends[0];
      m_path = "/dev/fd/" + std::to_string(m_fd);
    } else if (how % 8 == 7) {
      m_path = folder / "table.fifo";
      unlink(m_path.c_str());
      if (mkfifo(m_path.c_str(), 0600) != 0) std::abort();
      // Opened for both ends: the FIFO has a writer as long as it lives, so a
      // reader that does not stop at its end waits for ever.
      m_fd = open(m_path.c_str(), O_RDWR | O_NONBLOCK);
      if (m_fd < 0 || write(m_fd, held.data(), held.size()) < 0) std::abort();
    } else {
      m_path = folder / "table.txt";
      fuzz::writeBytes(m_path, bytes);
    }
  }
  ~TableSource() {
    if (m_fd >= 0) close(m_fd);
  }
  TableSource(const TableSource&) = delete;
  TableSource& operator=(const TableSource&) = delete;
  const std::filesystem::path& path() const { return m_path; }

private:
  std::filesystem::path m_path;
  int m_fd = -1;
};

// The navigator stays open from one run to the next, as a designer's does
// while they load table after table into it: each run loads its table into
// the navigator open on the part as opened, and the part is put back under
// it, which the navigator follows as it follows an undo. It is opened before
// a run's journal starts (again only after a run closed it), so that every
// run's journal tells of its own load alone.
QWidget* openNavigator(World& world) {
  // Found once among the application's hundreds of widgets, while it lives.
  static QPointer<QWidget> navigator;
  if (navigator && navigator->isVisible()) return navigator;
  world.session.runCommand(4);
  navigator = zenmar::moduleWindow("TorvelaNavigatorWindow");
  if (!navigator || !navigator->isVisible() || !fuzz::putBack(world.session, world.document, world.original, navigator))
    std::abort();
  // Nothing is painted on a headless run's screen: the navigator open
  // between runs is not painted either (painting its rows after each put-back
  // was half of a run), as the navigator closed at the end of each run never
  // was.
  navigator->setUpdatesEnabled(false);
  world.session.journal().clear();
  return navigator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World& world = startRun("table");
  // Let go should the run close it for good.
  const QPointer<QWidget> navigator = openNavigator(world);
  const TableSource table(world.work, data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  // The designer presses the navigator's load button and chooses the table,
  // as `navigator load` does in a script; what the press posts is run after.
  if (navigator) {
    if (auto* load = navigator->findChild<QAbstractButton*>(QStringLiteral("pb_load_from")); load && load->isEnabled()) {
      world.session.app().queueFileChoice(zmapi::wide(table.path()));
      load->click();
      world.session.runPostedEvents();
    }
  }
  if (std::getenv("FUZZ_VERBOSE"))
    for (const zmapi::host::JournalEntry& entry : world.session.journal().entries())
      std::fprintf(stderr, "%s\n", zmapi::utf8(zmapi::host::describe(entry)).c_str());
  fuzz::noteOutcome(world.session, world.document);
  if (world.session.moduleLoaded() && navigator &&
      fuzz::putBack(world.session, world.document, world.original, navigator))
    return 0;
  endRun();
  return 0;
}
