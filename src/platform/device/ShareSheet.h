#pragma once

#include <string>

namespace kst {

// The platform's share sheet: hands one file with a subject and a text to whatever the user
// picks to share it with. The call returns at once; what the user does then is not reported.
// One share sheet is current for the process; it stays owned by whoever installed it, who resets
// it before destroying it.
class ShareSheet {
 public:
  struct Request {
    std::string filePath;
    std::string subject;
    std::string text;
  };

  virtual ~ShareSheet() = default;

  // Shows the sheet for the request; false when it could not be shown (logged).
  virtual bool Share(const Request& request) = 0;
  // Whether the sheet only shows where the file lies (a desktop's file manager), so that the
  // program itself tells the user what was saved.
  virtual bool showsOnlyTheFolder() const = 0;

  static ShareSheet* Current();
  static void SetCurrent(ShareSheet* sheet);
};

}  // namespace kst
