/*
 * Compiles one expression with PCRE2 and runs it against subjects, giving back the captured groups
 * or a plain yes or no. Regex::compile fills a State with the code and a match context that holds
 * the limits and the callout; copies of a Regex share that State read-only. Each exec or test call
 * makes its own MatchData. A negative PCRE2 result, be it a mismatch or an error, reads as no
 * match.
 */
#include "support/url/pattern_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace vorn::url::pattern {
namespace {

// Bounds on one match, so that a hostile regexp group such as "(a+)+b"
// fails fast instead of hanging the caller.
constexpr std::uint32_t kMatchLimit = 1'000'000;
// PCRE2 ignores this limit and the heap limit when JIT code runs; they bound the interpreter.
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 20 * 1024;

// Owns the match data of one call. Two owners would free it twice, so copying is deleted; creation
// can yield null, which callers test before matching.
struct MatchData {
  pcre2_match_data* data;
  explicit MatchData(const pcre2_code* code)
      : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(data); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
};

// Fails the turn of an optional group whose capture came out empty, as
// ECMAScript's repetition refuses an iteration that consumes nothing: the
// group is then skipped and stays unset rather than "".
int refuseEmptyCapture(pcre2_callout_block* block, void*) {
  if (block->callout_number != kNonEmptyCaptureNumber) return 0;
  const std::uint32_t group = block->capture_last;
  // capture_top is one more than the highest group set so far, so this keeps the lookup within the
  // filled offsets.
  if (group == 0 || group >= block->capture_top) return 0;
  const PCRE2_SIZE* offsets = block->offset_vector;
  // Equal offsets mean an empty capture: 4 and 4 return 1, which makes PCRE2 backtrack from here,
  // while 4 and 7 return 0 and the match goes on.
  return offsets[2 * group] == offsets[2 * group + 1] ? 1 : 0;
}

}  // namespace

struct Regex::State {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // PCRE2's free functions accept null, so a State dropped halfway through compile needs no
  // special case.
  ~State() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }

  // pcre2_match reads the code and the context and writes only the match
  // data, which each call owns: matching needs no lock.
  int match(std::string_view subject, pcre2_match_data* data) const {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                       data, context);
  }
};

std::expected<Regex, std::string> Regex::compile(const std::string& source, bool ignoreCase,
                                                 std::size_t captureCount) {
  auto state = std::make_shared<State>();
  pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
  if (compileContext == nullptr) return std::unexpected("out of memory");
  pcre2_set_compile_extra_options(compileContext, PCRE2_EXTRA_ALT_BSUX);
  pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
  std::uint32_t options =
      PCRE2_UTF | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX;
  if (ignoreCase) options |= PCRE2_CASELESS;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  state->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options,
                              &errorCode, &errorOffset, compileContext);
  pcre2_compile_context_free(compileContext);
  if (state->code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof message);
    return std::unexpected("invalid regular expression: " +
                           std::string(reinterpret_cast<const char*>(message)));
  }
  std::uint32_t captures = 0;
  pcre2_pattern_info(state->code, PCRE2_INFO_CAPTURECOUNT, &captures);
  // Groups are read back by index, so an extra capture would shift the ones after it.
  if (captures != captureCount) {
    return std::unexpected("invalid regular expression: a group may not capture");
  }
  // JIT is only a speed-up; the interpreter serves when it is unavailable.
  pcre2_jit_compile(state->code, PCRE2_JIT_COMPLETE);
  state->context = pcre2_match_context_create(nullptr);
  if (state->context == nullptr) return std::unexpected("out of memory");
  pcre2_set_match_limit(state->context, kMatchLimit);
  pcre2_set_depth_limit(state->context, kDepthLimit);
  pcre2_set_heap_limit(state->context, kHeapLimitKiB);
  pcre2_set_callout(state->context, refuseEmptyCapture, nullptr);
  return Regex(std::move(state));
}

std::optional<std::vector<std::optional<std::string>>> Regex::exec(std::string_view subject) const {
  MatchData match(state_->code);
  if (match.data == nullptr) return std::nullopt;
  const int result = state_->match(subject, match.data);
  if (result < 0) return std::nullopt;
  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match.data);
  const std::uint32_t pairs = pcre2_get_ovector_count(match.data);
  std::uint32_t groups = 0;
  pcre2_pattern_info(state_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  std::vector<std::optional<std::string>> captured;
  captured.reserve(groups + 1);
  for (std::uint32_t i = 0; i <= groups; ++i) {
    // PCRE2 returns one more than the highest group set. For "(a)|(b)", subject "a" returns 2, so
    // group 2 lies past the result; subject "b" returns 3 and group 1 is PCRE2_UNSET. Both become
    // nullopt, distinct from an empty capture.
    if (i >= pairs || i >= static_cast<std::uint32_t>(result) || offsets[2 * i] == PCRE2_UNSET) {
      captured.emplace_back(std::nullopt);
    } else {
      captured.emplace_back(
          std::string(subject.substr(offsets[2 * i], offsets[2 * i + 1] - offsets[2 * i])));
    }
  }
  return captured;
}

bool Regex::test(std::string_view subject) const {
  MatchData match(state_->code);
  return match.data != nullptr && state_->match(subject, match.data) >= 0;
}

}  // namespace vorn::url::pattern
