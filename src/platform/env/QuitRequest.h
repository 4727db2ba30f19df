#pragma once

#include <functional>

namespace kst {

// How the program is asked to end. The logic may ask for the end (a quit button); the window
// shell asks here whether the Escape key ends the program now, which the application answers
// (it does only in the main menu). Without an answer, Escape ends the program.
class QuitRequest {
 public:
  // Asks the shell to end the program after the current frame.
  static void Request();
  static bool requested();
  static void Clear();

  using EscapeAnswer = std::function<bool()>;
  // The answer stays until replaced; pass an empty function to remove it.
  static void SetEscapeAnswer(EscapeAnswer answer);
  static bool EscapeQuits();
};

}  // namespace kst
