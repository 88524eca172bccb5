#pragma once
// A check every reader of stored XML makes: an element may give each of its
// attributes once. The parser keeps both of a repeated pair, and a look-up
// finds the first while a save writes one, so a damaged file would be read
// as one of its two values without a word and lose the other when written.
// Header only and generic over the parser's node type, so that each library
// checks with its own copy of the parser.
#include <cstring>
#include <utility>

namespace zmapi {

// The first element at or below `root`, in document order, that gives one
// attribute twice, with the attribute's name; an empty node and null when
// every element gives each of its attributes once.
template <class Node>
std::pair<Node, const char*> repeatedAttribute(const Node& root) {
  for (Node n = root; n;) {
    for (auto a = n.first_attribute(); a; a = a.next_attribute())
      for (auto b = a.next_attribute(); b; b = b.next_attribute())
        if (std::strcmp(a.name(), b.name()) == 0) return {n, a.name()};
    if (Node child = n.first_child()) {
      n = child;
      continue;
    }
    while (n != root && !n.next_sibling()) n = n.parent();
    if (n == root) break;
    n = n.next_sibling();
  }
  return {Node(), nullptr};
}

}  // namespace zmapi
