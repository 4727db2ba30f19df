/*
 * Keeps the quit flag and the Escape answer as process-wide state; the flag stays set until Clear,
 * and an empty answer lets Escape quit.
 */
#include "platform/env/QuitRequest.h"

namespace kst {
namespace {
bool g_requested = false;
QuitRequest::EscapeAnswer g_escapeAnswer;
}  // namespace

void QuitRequest::Request() {
  g_requested = true;
}

bool QuitRequest::requested() {
  return g_requested;
}

void QuitRequest::Clear() {
  g_requested = false;
}

void QuitRequest::SetEscapeAnswer(EscapeAnswer answer) {
  g_escapeAnswer = std::move(answer);
}

bool QuitRequest::EscapeQuits() {
  return g_escapeAnswer ? g_escapeAnswer() : true;
}

}  // namespace kst
