#pragma once
// Reading the members of argument objects (records such as window options,
// event targets or menu item descriptions) and the names of enumerations,
// with the wording every command uses for their failures.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/dispatch/forms/args.h"

namespace vorn::bridge {

// One entry of a table of named values ("East" -> ResizeEdge::East).
template <typename E>
struct NamedValue {
  std::string_view name;
  E value;
};

}  // namespace vorn::bridge

namespace vorn::bridge::args {

// "missing field `<name>`"
std::string missingField(std::string_view name);

// "unknown variant `<name>`, expected one of `A`, `B`, ..." over any table
// whose entries have a `name`.
template <typename Table>
std::string unknownVariant(std::string_view name, const Table& table) {
  std::string text = "unknown variant `" + std::string(name) + "`, expected one of ";
  bool first = true;
  for (const auto& entry : table) {
    if (!first) text += ", ";
    first = false;
    text += "`" + std::string(entry.name) + "`";
  }
  return text;
}

template <typename E>
std::optional<E> lookupName(std::span<const NamedValue<E>> table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

// A text that must be one of the table's names, exactly.
template <typename E>
std::expected<E, std::string> decodeNamed(std::span<const NamedValue<E>> table, const Json& value) {
  auto text = Decoder<std::string>::decode(value);
  if (!text) return std::unexpected(std::move(text.error()));
  if (auto found = lookupName(table, *text)) return *found;
  return std::unexpected(unknownVariant(*text, table));
}

// A member that must be there, decoded as T.
template <typename T>
std::expected<T, std::string> requiredMember(const Json& object, std::string_view name) {
  auto it = object.find(name);
  if (it == object.end()) return std::unexpected(missingField(name));
  return Decoder<T>::decode(*it);
}

// A member that may be left out: absent and null both give nullopt.
template <typename T>
std::expected<std::optional<T>, std::string> optionalMember(const Json& object,
                                                            std::string_view name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::optional<T>();
  auto decoded = Decoder<T>::decode(*it);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  return std::optional<T>(std::move(*decoded));
}

// Reads the optional members of a record one after another; the first bad
// one wins and is named: "invalid `<name>`: <detail>".
class RecordReader {
 public:
  explicit RecordReader(const Json& record) : record_(record) {}

  template <typename T>
  void read(std::string_view name, std::optional<T>& out) {
    if (error_) return;
    auto decoded = optionalMember<T>(record_, name);
    if (!decoded) {
      error_ = "invalid `" + std::string(name) + "`: " + decoded.error();
      return;
    }
    if (*decoded) out = std::move(*decoded);
  }

  // Leaves `out` as it is when the member is not given.
  template <typename T>
  void read(std::string_view name, T& out) {
    std::optional<T> value;
    read(name, value);
    if (value) out = std::move(*value);
  }

  void fail(std::string text) {
    if (!error_) error_ = std::move(text);
  }
  const std::optional<std::string>& error() const { return error_; }

 private:
  const Json& record_;
  std::optional<std::string> error_;
};

}  // namespace vorn::bridge::args
