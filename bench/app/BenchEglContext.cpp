/*
 * Creation is tried until it yields a context or a reason, and either result is kept for later
 * calls.
 */
#include "BenchEglContext.h"

#include <memory>
#include <string>

namespace kst {

EglContext* BenchEglContext(benchmark::State& state) {
  static std::unique_ptr<EglContext> context;
  static std::string whyNot;
  if (!context && whyNot.empty()) context = EglContext::Create(&whyNot);
  if (!context) state.SkipWithError(("no EGL: " + whyNot).c_str());
  return context.get();
}

}  // namespace kst
