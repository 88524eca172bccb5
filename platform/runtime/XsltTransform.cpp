// libxsltproc-static-dll: applies an XSL 1.0 style sheet file to an XML file
// and writes the result to a file.
//
// Every call stands alone: parse options are passed per document instead of
// through libxml2's global defaults, libxml2's and libxslt's error reporting
// is silenced for the call and given back as it was, and the style sheet runs
// under security settings of its own that let it read files but not write
// any, nor create folders, nor reach the network. The result is written under
// a temporary name beside the output file and renamed over it only when the
// whole transformation succeeded, so a failed call leaves no output behind
// and an existing output file untouched.
//
// What libxml2 and libxslt report is not printed but kept: a call that fails
// leaves its reason, in their own words where they gave any, for
// `transform_x_error` to answer. A style sheet runs under bounds of its own:
// templates nested at most 3000 deep, at most 15000 variables alive, and a
// number of steps that grows with the input (a style sheet that makes
// a projector file walks its input once or twice; one that recurses
// without end, or doubles its work at each level, is stopped with the
// reason).
//
// libxslt keeps what it registers for itself in globals that it frees only
// when asked to. When this library is what brought libxslt into the process,
// nothing else uses it and unloading this library unloads libxslt as well,
// so those globals are released on the way out; otherwise they are left to
// whoever loaded libxslt first.
#include "FileTarget.h"
#include "RuntimeFiles.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Why the last call on this thread failed; empty after a call that
// succeeded. A plain array: a thread-local object with a destructor would
// keep the library from unloading, and its destruction at the process's
// exit would pull the library's thread storage from under what still
// scans it (the leak checker).
thread_local char lastError[2048];

// Keeps `why`, cut (at a character's start) to what the array holds.
void setLastError(const std::string& why) {
  std::size_t length = std::min(why.size(), sizeof lastError - 1);
  if (length < why.size())
    while (length > 0 && (static_cast<unsigned char>(why[length]) & 0xC0) == 0x80) --length;
  std::memcpy(lastError, why.data(), length);
  lastError[length] = '\0';
}

// What libxml2 and libxslt report during one call, gathered rather than
// printed. Their texts come in pieces (a place, then the message), each
// ending in a line break.
class Reports {
public:
  void add(const char* text) {
    if (text && text_.size() < kKeep) text_.append(text, std::min(std::strlen(text), kKeep - text_.size()));
  }
  // The reports in one line: runs of blanks and line breaks as one space.
  std::string text() const {
    std::string out;
    for (const char c : text_) {
      const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
      if (blank && (out.empty() || out.back() == ' ')) continue;
      out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

  static void generic(void* self, const char* format, ...) {
    char piece[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    static_cast<Reports*>(self)->add(piece);
  }
  static void structured(void* self, xmlErrorPtr error) {
    if (!error || error->level == XML_ERR_WARNING) return;
    auto* reports = static_cast<Reports*>(self);
    if (error->file && error->line > 0) {
      char place[64];
      std::snprintf(place, sizeof place, "line %d: ", error->line);
      reports->add(place);
    }
    reports->add(error->message);
  }

private:
  static constexpr std::size_t kKeep = 2000;
  std::string text_;
};

// Gathers libxml2's and libxslt's reports for the length of a call into
// `reports` and restores the handlers the process had before. The call's
// last error is dropped too: it would otherwise stay in libxml2's globals
// after the call.
class GatheredErrors {
public:
  explicit GatheredErrors(Reports& reports)
      : generic_(xmlGenericError),
        genericContext_(xmlGenericErrorContext),
        structured_(xmlStructuredError),
        structuredContext_(xmlStructuredErrorContext),
        xslt_(xsltGenericError),
        xsltContext_(xsltGenericErrorContext) {
    xmlSetGenericErrorFunc(&reports, Reports::generic);
    xmlSetStructuredErrorFunc(&reports, Reports::structured);
    xsltSetGenericErrorFunc(&reports, Reports::generic);
  }
  GatheredErrors(const GatheredErrors&) = delete;
  GatheredErrors& operator=(const GatheredErrors&) = delete;
  ~GatheredErrors() {
    xmlResetLastError();
    xsltSetGenericErrorFunc(xsltContext_, xslt_);
    xmlSetStructuredErrorFunc(structuredContext_, structured_);
    xmlSetGenericErrorFunc(genericContext_, generic_);
  }

private:
  xmlGenericErrorFunc generic_;
  void* genericContext_;
  xmlStructuredErrorFunc structured_;
  void* structuredContext_;
  xmlGenericErrorFunc xslt_;
  void* xsltContext_;
};

struct FreeDoc {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct FreeStylesheet {
  void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
struct FreeTransform {
  void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); }
};
struct FreeSecurity {
  void operator()(xsltSecurityPrefsPtr p) const { xsltFreeSecurityPrefs(p); }
};
struct FreeParser {
  void operator()(xmlParserCtxtPtr p) const { xmlFreeParserCtxt(p); }
};
using Doc = std::unique_ptr<xmlDoc, FreeDoc>;

class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool close() {
    const int status = ::close(fd_);
    fd_ = -1;
    return status == 0;
  }

private:
  int fd_;
};

// Parses a file with the options the XSLT processor expects of both its
// inputs (entities substituted, DTD attribute defaults applied, CDATA as
// text), never touching the network and reporting nothing. The file is
// opened here rather than by libxml2, which would read '%' escapes in the
// name as a URI's. Null, with the reason in `why`, when the file cannot be
// opened or is not well-formed XML, whose faults go to `reports`; `size` is
// the file's length.
Doc parse(const std::string& path, std::string& why, off_t& size, Reports& reports) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    why = std::string("it cannot be opened: ") + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  size = ::fstat(fd.get(), &st) == 0 ? st.st_size : 0;
  std::unique_ptr<xmlParserCtxt, FreeParser> parser(xmlNewParserCtxt());
  if (!parser) {
    why = "no memory to read it";
    return nullptr;
  }
  const int options = XSLT_PARSE_OPTIONS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  Doc doc(xmlCtxtReadFd(parser.get(), fd.get(), path.c_str(), nullptr, options));
  if (!doc) {
    why = "it is not well-formed XML";
    // The parser's faults reach the handler; should none have, its last.
    if (reports.text().empty())
      Reports::structured(&reports, const_cast<xmlErrorPtr>(xmlCtxtGetLastError(parser.get())));
  }
  return doc;
}

std::unique_ptr<xsltSecurityPrefs, FreeSecurity> readOnlyPrefs() {
  std::unique_ptr<xsltSecurityPrefs, FreeSecurity> prefs(xsltNewSecurityPrefs());
  if (!prefs) return nullptr;
  for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
    if (xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid) != 0) return nullptr;
  return prefs;
}

// Writes the result beside the output and renames it over the output;
// false with the reason in `why` when it cannot.
bool save(xmlDocPtr result, xsltStylesheetPtr style, const std::string& out, std::string& why) {
  if (const char* reason = zmapi::unreplaceableTarget(out.c_str())) {
    why = std::string("the output file cannot be replaced: ") + reason;
    return false;
  }
  const std::string temporary = torvela::runtime::temporarySibling(out);
  Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    why = std::string("the output file cannot be made: ") + std::strerror(errno);
    return false;
  }
  if (!zmapi::keepPermissions(fd.get(), out.c_str())) {
    why = std::string("the output file cannot be made: ") + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  errno = 0;
  const bool written = xsltSaveResultToFd(fd.get(), result, style) >= 0 && fd.close() &&
                       std::rename(temporary.c_str(), out.c_str()) == 0;
  if (!written) {
    why = std::string("the output file cannot be written: ") + (errno ? std::strerror(errno) : "write failed");
    std::remove(temporary.c_str());
  }
  return written;
}

bool usedLibxslt = false;

// The bounds a style sheet runs under. Template nesting and live variables
// are libxslt's own defaults, set here so that no change of the process's
// globals widens them. Steps (instructions run and XPath operations, as
// libxslt counts them): a hundred for each byte of the input and at least
// two million. The projector formats take one step for every few dozen
// bytes of their input; a sheet whose work grows without bound reaches the
// limit within seconds.
constexpr int kMaxTemplateDepth = 3000;
constexpr int kMaxTemplateVars = 15000;
constexpr unsigned long kMinSteps = 2'000'000UL;
constexpr unsigned long kStepsPerByte = 100UL;

unsigned long stepsFor(off_t inputSize) {
  const auto size = static_cast<unsigned long>(std::max<off_t>(inputSize, 0));
  if (size > (std::numeric_limits<unsigned long>::max() / 2) / kStepsPerByte)
    return std::numeric_limits<unsigned long>::max() / 2;
  return std::max(kMinSteps, size * kStepsPerByte);
}

bool transform(const std::string& xmlFile, const std::string& xslFile, const std::string& outFile, std::string& why) {
  // Releasing libxslt's globals needs libxml2 set up, which the first parse
  // would do only if it got that far.
  xmlInitParser();
  usedLibxslt = true;
  Reports reports;
  GatheredErrors gathered(reports);
  // The reports so far, after `what`.
  auto failed = [&](const std::string& what) {
    const std::string said = reports.text();
    why = said.empty() ? what : what + ": " + said;
    return false;
  };

  std::string reason;
  off_t sheetSize = 0, inputSize = 0;
  Doc sheet = parse(xslFile, reason, sheetSize, reports);
  if (!sheet) return failed("the style sheet " + xslFile + " cannot be read, " + reason);
  // On success the style sheet owns its document; on failure it is still ours.
  std::unique_ptr<xsltStylesheet, FreeStylesheet> style(xsltParseStylesheetDoc(sheet.get()));
  if (!style) return failed("the style sheet " + xslFile + " is not a usable XSLT style sheet");
  sheet.release();
  if (style->errors != 0) return failed("the style sheet " + xslFile + " has errors");

  Doc input = parse(xmlFile, reason, inputSize, reports);
  if (!input) return failed("the file " + xmlFile + " cannot be read, " + reason);

  auto prefs = readOnlyPrefs();
  if (!prefs) return failed("the style sheet's security settings cannot be made");
  std::unique_ptr<xsltTransformContext, FreeTransform> context(xsltNewTransformContext(style.get(), input.get()));
  if (!context) return failed("the transformation cannot be set up");
  if (xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
    return failed("the style sheet's security settings cannot be made");
  xsltSetTransformErrorFunc(context.get(), &reports, Reports::generic);
  context->maxTemplateDepth = kMaxTemplateDepth;
  context->maxTemplateVars = kMaxTemplateVars;
  context->opLimit = stepsFor(inputSize);

  Doc result(xsltApplyStylesheetUser(style.get(), input.get(), nullptr, nullptr, nullptr, context.get()));
  if (context->opCount >= context->opLimit)
    return failed("the style sheet was stopped after " + std::to_string(context->opLimit) +
                  " steps, more than a transformation of this input takes (its work grows without bound)");
  if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED)
    return failed("the style sheet stopped with an error");
  return save(result.get(), style.get(), outFile, why);
}

// Whether libxslt was loaded after this library, that is, as one of its
// dependencies: the loader lists objects in the order they came in.
bool libxsltCameWithThisLibrary() {
  Dl_info self{}, xslt{};
  if (dladdr(reinterpret_cast<void*>(&libxsltCameWithThisLibrary), &self) == 0 ||
      dladdr(reinterpret_cast<void*>(&xsltApplyStylesheetUser), &xslt) == 0)
    return false;
  struct Search {
    const void* self;
    const void* xslt;
    int selfAt = -1, xsltAt = -1, at = 0;
  } search{self.dli_fbase, xslt.dli_fbase};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD || ph.p_offset != 0) continue;
          const void* base = reinterpret_cast<const void*>(info->dlpi_addr + ph.p_vaddr);
          if (base == s->self) s->selfAt = s->at;
          if (base == s->xslt) s->xsltAt = s->at;
        }
        ++s->at;
        return 0;
      },
      &search);
  return search.selfAt >= 0 && search.xsltAt > search.selfAt;
}

const bool ownsLibxslt = libxsltCameWithThisLibrary();

__attribute__((destructor)) void releaseLibxslt() {
  if (ownsLibxslt && usedLibxslt) xsltCleanupGlobals();
}

}  // namespace

TORVELA_RUNTIME_ENTRY bool transform_x(const wchar_t* xmlFile, const wchar_t* xslFile, const wchar_t* outFile) noexcept {
  try {
    lastError[0] = '\0';
    const auto xml = torvela::runtime::wideToUtf8(xmlFile);
    const auto xsl = torvela::runtime::wideToUtf8(xslFile);
    const auto out = torvela::runtime::wideToUtf8(outFile);
    if (!xml || !xsl || !out || xml->empty() || xsl->empty() || out->empty()) {
      setLastError("a file name is missing or is no Unicode text");
      return false;
    }
    std::string why;
    if (transform(*xml, *xsl, *out, why)) return true;
    setLastError(why.empty() ? std::string("the transformation failed") : why);
    return false;
  } catch (...) {
    setLastError("the transformation failed unexpectedly");
    return false;
  }
}

// Why the last transform_x of the calling thread failed (UTF-8, in one
// line); empty after one that succeeded.
TORVELA_RUNTIME_ENTRY const char* transform_x_error() noexcept {
  return lastError;
}
