#pragma once

#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace kst {

// The outcome of reading or converting outside data: a value, or the text of what went wrong.
// Readers of files, feeds and downloads return this instead of throwing; the caller decides
// whether the text goes to the error log.
template <class T>
struct Result {
  T value{};
  std::string error;  // empty when the operation succeeded

  bool Ok() const { return error.empty(); }

  static Result Success(T v) { return Result{std::move(v), {}}; }
  static Result Failure(std::string text) {
    KST_ASSERT(!text.empty(), "Result::Failure: a failure needs a text");
    Result r;
    r.error = std::move(text);
    return r;
  }
};

}  // namespace kst
