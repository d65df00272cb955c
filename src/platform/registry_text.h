// The registry file's text: its lines taken apart into keys and values, and
// written again. Shared by the store (registry_store.cpp) and its in-place
// change (registry_in_place.cpp); nothing else includes it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/line_search.h"
#include "platform/registry_store.h"
#include "platform/text.h"

namespace mxv::registry_file {

inline constexpr std::string_view kHeader = "REGEDIT4";
inline constexpr std::size_t kNone = std::string::npos;
// What the registry file takes for blanks around its parts.
inline constexpr Blanks kRegistryBlanks = Blanks::kSpaceTabCr;

// ---- the file's content ----

// One line below a key line: a value, or a line that could not be read.
struct Entry {
  bool IsValue = false;
  std::string Name;  // Windows-1252; empty for the default value
  RegistryValue Value;
  // A value line that already stands as it would be written again: the line
  // itself, in the document's bytes. Its value is read from it when asked for.
  std::string_view Written;
  std::string Raw;  // an unreadable line as it stood: its physical lines joined by CR LF
};

// A key line and the lines below it.
struct Block {
  bool Readable = false;
  int Root = 0;
  std::string Path;       // Windows-1252; empty for the root itself
  std::string RawHeader;  // an unreadable key line as it stood
  std::vector<Entry> Entries;
  // Folded value name -> its entry.
  std::unordered_map<std::string, std::size_t> ValueAt;
};

struct Document {
  std::shared_ptr<const std::string> Bytes;  // the file as read, which Written lines lie in
  bool IsStore = true;                       // false: not a registry file, never written
  std::vector<std::string> Preamble;         // unreadable lines before the first key line
  std::vector<Block> Blocks;
  // Indexed as the file is read and kept so by every change: the block of each
  // key (KeyText), and for every key how many key lines lie at or below it.
  std::unordered_map<std::string, std::size_t> BlockOf;
  std::unordered_map<std::string, std::size_t> KeyLinesWithin;
};

// ---- text ----
// Inline: the readers call these for every byte they look at.

// ---- key paths ----

// Names that would break the line they are written in are refused.
bool IsValidName(std::string_view name);
std::vector<std::string> SplitPath(const std::string& path);
// Empty (the root), or components separated by single backslashes.
bool IsValidPath(const std::string& path);
// A key as the indexes name it: root number and folded path.
std::string KeyText(int root, std::string_view path);
std::string FoldedName(std::string_view name);

// ---- reading the file ----

// A value line ("Name"=data or @=data) taken apart; nullopt for any other line.
std::optional<Entry> ReadValueLine(std::string_view line);
// [ROOT] or [ROOT\path]
std::optional<std::pair<int, std::string>> ReadKeyLine(std::string_view line);
// The block of a key's own key line; -1 when it has none.
int FindBlock(const Document& doc, int root, const std::string& path);
// A key line counts for its key and every key above it.
void CountKeyLine(Document& doc, int root, const std::string& path, int step);
// The blocks' places after blocks were inserted or removed.
void IndexBlocks(Document& doc);
void IndexValues(Block& block);
// A key exists when it or a sub-key has a key line; the roots always exist.
bool KeyExists(const Document& doc, int root, const std::string& path);
bool HasSubKeys(const Document& doc, int root, const std::string& path);
RegistryValue ValueOf(const Entry& entry);
// A value named again replaces the earlier one in its place.
void PutEntry(Block& block, Entry entry);
// The whole file taken apart, as the registry editor would import it.
Document ParseDocument(std::string file);

// ---- writing the file ----

void AppendValueLine(std::string& out, const Entry& entry);
std::string FormatDocument(const Document& doc);
// The key's block, added in its place when it has no key line yet.
Block& BlockFor(Document& doc, int root, const std::string& path);

}  // namespace mxv::registry_file
