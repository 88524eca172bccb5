#pragma once
// Documents written only to be turned into text at once (an object's stored
// fields, to tell whether it changed; a record, to be stored) are made many
// times a command. A new document takes a fresh page of the parser's memory
// (32 KB) for its first nodes and gives it back when it goes: far more than
// the text it writes, and under the memory checker each such page is marked
// in and out of use and held a while after. A scratch document is emptied
// rather than destroyed when it goes, so it keeps its page for the next
// one; the document is never handed out, only the text written from it.
// Header only and generic over the parser's types, so that each library
// uses its own copy of the parser, as XmlAttributes.h does.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zmapi {

// An empty document for the lifetime of this object: one kept from an
// earlier use when there is one (each thread keeps its own, and a document
// in use is never taken twice), a new one otherwise.
template <class Document>
class ScratchDocument {
public:
  ScratchDocument() {
    std::vector<std::unique_ptr<Document>>& kept = pool();
    if (kept.empty()) {
      m_document = std::make_unique<Document>();
    } else {
      m_document = std::move(kept.back());
      kept.pop_back();
    }
  }
  ~ScratchDocument() {
    // Its nodes go; the page they took stays with it.
    m_document->remove_children();
    std::vector<std::unique_ptr<Document>>& kept = pool();
    if (kept.size() >= kMostKept) return;
    try {
      kept.push_back(std::move(m_document));
    } catch (...) {  // not kept: a later use makes a new one
    }
  }
  ScratchDocument(const ScratchDocument&) = delete;
  ScratchDocument& operator=(const ScratchDocument&) = delete;

  Document& operator*() const { return *m_document; }
  Document* operator->() const { return m_document.get(); }

private:
  // Enough for the few written inside one another.
  static constexpr std::size_t kMostKept = 4;
  static std::vector<std::unique_ptr<Document>>& pool() {
    thread_local std::vector<std::unique_ptr<Document>> kept;
    return kept;
  }
  std::unique_ptr<Document> m_document;
};

// A document's save straight into a string, with no stream in between.
template <class Writer>
class StringWriter : public Writer {
public:
  explicit StringWriter(std::string& text) : m_text(text) {}
  void write(const void* data, std::size_t size) override { m_text.append(static_cast<const char*>(data), size); }

private:
  std::string& m_text;
};

}  // namespace zmapi
