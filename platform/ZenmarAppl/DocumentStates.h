#pragma once
// What a helper keeps beside each document, by the document. A document's
// entry goes as the document closes, unless `inUse` says a scope is still
// open on it (the helper then lets it go itself, later), so that a closed
// document, which its entry holds, goes with its close rather than within
// the next command on another document.
#include "Host.h"

#include <map>

template <class State, bool (*inUse)(const State&)>
class DocumentStates {
public:
  static std::map<zmapi::host::Document*, State>& all() {
    static DocumentStates instance;
    return instance.m_states;
  }

private:
  DocumentStates() {
    zmapi::host::onDocumentClosed([](zmapi::host::Document& doc) {
      if (s_gone) return;
      std::map<zmapi::host::Document*, State>& states = all();
      auto it = states.find(&doc);
      if (it != states.end() && !inUse(it->second)) states.erase(it);
    });
  }
  ~DocumentStates() { s_gone = true; }

  static inline bool s_gone = false;  // a document closed as the statics go finds none
  std::map<zmapi::host::Document*, State> m_states;
};
