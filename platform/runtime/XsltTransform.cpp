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

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

void quietGeneric(void*, const char*, ...) {}
void quietStructured(void*, xmlErrorPtr) {}

// Silences libxml2 and libxslt for the length of a call and restores the
// handlers the process had before. The call's last error is dropped too: it
// would otherwise stay in libxml2's globals after the call.
class QuietErrors {
public:
  QuietErrors()
      : generic_(xmlGenericError),
        genericContext_(xmlGenericErrorContext),
        structured_(xmlStructuredError),
        structuredContext_(xmlStructuredErrorContext),
        xslt_(xsltGenericError),
        xsltContext_(xsltGenericErrorContext) {
    xmlSetGenericErrorFunc(nullptr, quietGeneric);
    xmlSetStructuredErrorFunc(nullptr, quietStructured);
    xsltSetGenericErrorFunc(nullptr, quietGeneric);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
  ~QuietErrors() {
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
// name as a URI's.
Doc parse(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return nullptr;
  std::unique_ptr<xmlParserCtxt, FreeParser> parser(xmlNewParserCtxt());
  if (!parser) return nullptr;
  const int options = XSLT_PARSE_OPTIONS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  return Doc(xmlCtxtReadFd(parser.get(), fd.get(), path.c_str(), nullptr, options));
}

std::unique_ptr<xsltSecurityPrefs, FreeSecurity> readOnlyPrefs() {
  std::unique_ptr<xsltSecurityPrefs, FreeSecurity> prefs(xsltNewSecurityPrefs());
  if (!prefs) return nullptr;
  for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
    if (xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid) != 0) return nullptr;
  return prefs;
}

// Writes the result beside the output and renames it over the output.
bool save(xmlDocPtr result, xsltStylesheetPtr style, const std::string& out) {
  if (zmapi::unreplaceableTarget(out.c_str())) return false;
  const std::string temporary = torvela::runtime::temporarySibling(out);
  Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  if (!zmapi::keepPermissions(fd.get(), out.c_str())) {
    std::remove(temporary.c_str());
    return false;
  }
  const bool written = xsltSaveResultToFd(fd.get(), result, style) >= 0 && fd.close() &&
                       std::rename(temporary.c_str(), out.c_str()) == 0;
  if (!written) std::remove(temporary.c_str());
  return written;
}

bool usedLibxslt = false;

bool transform(const std::string& xmlFile, const std::string& xslFile, const std::string& outFile) {
  // Releasing libxslt's globals needs libxml2 set up, which the first parse
  // would do only if it got that far.
  xmlInitParser();
  usedLibxslt = true;
  QuietErrors quiet;

  Doc sheet = parse(xslFile);
  if (!sheet) return false;
  // On success the style sheet owns its document; on failure it is still ours.
  std::unique_ptr<xsltStylesheet, FreeStylesheet> style(xsltParseStylesheetDoc(sheet.get()));
  if (!style) return false;
  sheet.release();
  if (style->errors != 0) return false;

  Doc input = parse(xmlFile);
  if (!input) return false;

  auto prefs = readOnlyPrefs();
  if (!prefs) return false;
  std::unique_ptr<xsltTransformContext, FreeTransform> context(xsltNewTransformContext(style.get(), input.get()));
  if (!context) return false;
  if (xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0) return false;
  xsltSetTransformErrorFunc(context.get(), nullptr, quietGeneric);

  Doc result(xsltApplyStylesheetUser(style.get(), input.get(), nullptr, nullptr, nullptr, context.get()));
  if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED) return false;
  return save(result.get(), style.get(), outFile);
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
    const auto xml = torvela::runtime::wideToUtf8(xmlFile);
    const auto xsl = torvela::runtime::wideToUtf8(xslFile);
    const auto out = torvela::runtime::wideToUtf8(outFile);
    if (!xml || !xsl || !out || xml->empty() || xsl->empty() || out->empty()) return false;
    return transform(*xml, *xsl, *out);
  } catch (...) {
    return false;
  }
}
