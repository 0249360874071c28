#pragma once
#include <optional>
#include <string>

#include "platform/folder_picker.hpp"

namespace pellow::share::testing {

// Answers what the test set up and remembers the prompt it was shown with.
class FakeFolderPicker : public FolderPicker {
 public:
  enum class Outcome { Chosen, Cancelled, StartFails, Fails };
  Outcome outcome = Outcome::Cancelled;
  std::string text;  // the chosen path or the failure text
  std::string prompt;
  int calls = 0;

  std::optional<std::string> choose_folder(const std::string& shown_prompt) override {
    ++calls;
    prompt = shown_prompt;
    switch (outcome) {
      case Outcome::Chosen:
        return text;
      case Outcome::Cancelled:
        return std::nullopt;
      case Outcome::StartFails:
        throw FolderPickerStartError(text);
      case Outcome::Fails:
        throw FolderPickerError(text);
    }
    return std::nullopt;
  }
};

}  // namespace pellow::share::testing
