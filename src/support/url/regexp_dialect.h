#pragma once

// The regexp groups of a URL pattern are ECMAScript expressions read with
// the "v" flag; PCRE2 runs them. This turns the constructs whose meaning
// differs into PCRE2's own: character classes that hold classes or the set
// operators "--" and "&&" become lookaheads before a class.

#include <expected>
#include <string>
#include <string_view>

namespace vorn::url::pattern {

// PCRE2 text of the ECMAScript regexp `source` (ASCII, as the tokenizer
// admits it), or the reason it cannot be run.
std::expected<std::string, std::string> toPcreDialect(std::string_view source);

}  // namespace vorn::url::pattern
