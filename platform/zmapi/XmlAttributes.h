#pragma once
// A check every reader of stored XML makes: an element may give each of its
// attributes once. The parser keeps both of a repeated pair, and a look-up
// finds the first while a save writes one, so a damaged file would be read
// as one of its two values without a word and lose the other when written.
// Header only and generic over the parser's node type, so that each library
// checks with its own copy of the parser.
//
// Every record a command loads passes this check (a ply's element gives
// some thirty-five attributes), so an element's names are compared through
// a small table of their hashes rather than each with every other.
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zmapi {

// The first name `node` gives twice (where its second comes), or null; the
// elements below it are not looked at.
template <class Node>
const char* repeatedName(const Node& node) {
  constexpr std::size_t kSlots = 128;  // a power of two, past twice the names a table takes
  constexpr std::size_t kFew = 4;      // as many names are compared pair by pair
  const char* names[kSlots / 2];
  std::size_t count = 0;
  for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
    if (count == kSlots / 2) {
      // Past what the table takes: every pair of names.
      for (auto x = node.first_attribute(); x; x = x.next_attribute())
        for (auto y = x.next_attribute(); y; y = y.next_attribute())
          if (std::strcmp(x.name(), y.name()) == 0) return x.name();
      return nullptr;
    }
    names[count++] = a.name();
  }
  if (count <= kFew) {
    for (std::size_t x = 0; x < count; ++x)
      for (std::size_t y = x + 1; y < count; ++y)
        if (std::strcmp(names[x], names[y]) == 0) return names[x];
    return nullptr;
  }
  std::array<const char*, kSlots> slots;
  std::array<std::uint32_t, kSlots> hashes;
  slots.fill(nullptr);
  for (std::size_t k = 0; k < count; ++k) {
    const char* name = names[k];
    // The length with the first two and last two letters: names that share
    // them are told apart by their compare, in the next slots.
    const std::size_t length = std::strlen(name);
    std::uint32_t hash = static_cast<std::uint32_t>(length) * 0x9E3779B1u;
    if (length > 0) {
      const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])); };
      hash ^= (at(0) | at(length > 1 ? 1 : 0) << 8 | at(length - 1) << 16 | at(length > 1 ? length - 2 : 0) << 24) *
              0x85EBCA6Bu;
      hash ^= hash >> 15;
    }
    for (std::size_t slot = hash & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
      if (!slots[slot]) {
        slots[slot] = name;
        hashes[slot] = hash;
        break;
      }
      if (hashes[slot] == hash && std::strcmp(slots[slot], name) == 0) return slots[slot];
    }
  }
  return nullptr;
}

// The first element at or below `root`, in document order, that gives one
// attribute twice, with the attribute's name; an empty node and null when
// every element gives each of its attributes once.
template <class Node>
std::pair<Node, const char*> repeatedAttribute(const Node& root) {
  for (Node n = root; n;) {
    // Elements of fewer than two attributes, most of a record's, need no look.
    if (auto first = n.first_attribute(); first && first.next_attribute())
      if (const char* name = repeatedName(n)) return {n, name};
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
