// SPDX-License-Identifier: MIT
#include "app/save_question.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/window/window.h"
#include "screen/save_transfer_looks.h"
#include "ui/language.h"

namespace app {

namespace {

// Builds the damaged-save question and asks it in a window before the game exists.
// DamagedSaveQuestion turns the store's reason and the backup's path into finished texts, taking
// the backup's time from its file name through BackupWhen. AskSaveQuestionInWindow puts those
// texts into a scene on an engine of its own and runs frames until a button or the closed window
// gives an answer. The two share only the SaveQuestion, so wording and display can change apart.
bool Digits(const std::string& s, size_t at, size_t n) {
  if (at + n > s.size()) return false;
  return std::all_of(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + n),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

int Number(const std::string& s, size_t at, size_t n) { return std::stoi(s.substr(at, n)); }

// The store's reason on one line, without the database engine's banner around it.
std::string Readable(std::string reason) {
  // The form with the trailing space goes first; the shorter one would match inside it and leave
  // that space behind.
  for (const char* banner : {"*** in database main *** ", "*** in database main ***"})
    for (size_t at; (at = reason.find(banner)) != std::string::npos;) reason.erase(at, std::string(banner).size());
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  // Runs after the newlines became spaces, to close the gap a removed banner leaves: "(*** in
  // database main ***\nx)" becomes "(\nx)", then "( x)", then "(x)".
  for (size_t at; (at = reason.find("( ")) != std::string::npos;) reason.erase(at + 1, 1);
  return reason;
}

}  // namespace

std::string BackupWhen(const Language& text, const std::string& path) {
  // The search starts 15 characters from the end and moves left, so the last stamp wins and each
  // index tested stays inside the name. In "save-20241224-053500.db" it starts at 8 and matches at
  // 5: month 12, day 24, 05:35. Names under 15 characters skip the loop.
  const std::string name = std::filesystem::path(path).filename().string();
  // The last "YYYYMMDD-HHMMSS" in the name.
  for (size_t at = name.size() >= 15 ? name.size() - 15 : std::string::npos; at != std::string::npos; --at) {
    if (Digits(name, at, 8) && name[at + 8] == '-' && Digits(name, at + 9, 6)) {
      const int month = Number(name, at + 4, 2), day = Number(name, at + 6, 2);
      const int hour = Number(name, at + 9, 2), minute = Number(name, at + 11, 2);
      // The month indexes kMonths below, so a value outside 1 to 12 gives the empty result, as if
      // there were no stamp.
      if (month < 1 || month > 12) return {};
      char hm[8];
      std::snprintf(hm, sizeof hm, "%02d:%02d", hour, minute);
      if (text.languageType == LanguageType::EN) {
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        return std::to_string(day) + " " + kMonths[month - 1] + ", " + hm;
      }
      // Every language but English gets this form. Month and day have passed through int, so "05"
      // is shown as 5, while the time keeps its zeros.
      return std::to_string(month) + "月" + std::to_string(day) + "日 " + hm;
    }
    if (at == 0) break;
  }
  return {};
}

SaveQuestion DamagedSaveQuestion(const Language& text, const std::string& save, const std::string& reason,
                                 const std::string& backup) {
  SaveQuestion q;
  q.title = text.GetLanguageText("SaveDamagedTitle");
  q.restore = text.GetLanguageText("SaveDamagedRestore");
  q.quit = text.GetLanguageText("SaveDamagedQuit");
  // An empty `backup` is the caller's sign that there is none to offer.
  q.offerRestore = !backup.empty();
  if (q.offerRestore) {
    std::string when = BackupWhen(text, backup);
    // A backup without a readable stamp is named by its file name, so the question still says
    // which one is meant.
    if (when.empty()) when = std::filesystem::path(backup).filename().string();
    q.question = text.GetLanguageText("SaveQuestionRestore", when);
    q.details = text.GetLanguageText("SaveQuestionDetails", Readable(reason), save, backup);
  } else {
    q.question = text.GetLanguageText("SaveQuestionNoBackup");
    q.details = text.GetLanguageText("SaveQuestionDetails", Readable(reason), save, "-");
  }
  return q;
}

int AskSaveQuestionInWindow(const SaveQuestion& question) {
  platform::Engine engine;
  std::string error;
  std::unique_ptr<platform::Window> window = platform::Window::Open(engine, error);
  if (!window) return -1;
  platform::Node& root = screen::BuildSaveQuestion(engine.GetScene());
  platform::SetText(root.Find("saveQuestionTitleText"), question.title);
  platform::SetText(root.Find("saveQuestionDesText"), question.question);
  platform::SetText(root.Find("saveQuestionDetailsText"), question.details);
  platform::SetText(root.Find("saveQuestionRestoreBtnText"), question.restore);
  platform::SetText(root.Find("saveQuestionQuitBtnText"), question.quit);
  platform::Node* restore = root.Find("saveQuestionRestoreButton");
  platform::Node* quit = root.Find("saveQuestionQuitButton");
  // -1 also means "not answered yet" and keeps the loop going; once the window is open the
  // function returns only 0 or 1.
  int chosen = -1;
  if (question.offerRestore) {
    platform::OnClick(restore, [&chosen] { chosen = 0; });
  } else {
    // Quit is then the only button left, so it moves to x = 0.
    platform::SetActive(restore, false);
    if (quit) quit->position.x = 0;
  }
  platform::OnClick(quit, [&chosen] { chosen = 1; });
  while (chosen < 0) {
    if (!window->PumpEvents(engine)) {
      chosen = 1;  // closing the window is no to the question
      break;
    }
    // Caps the step: after a long stall the scene moves on by at most a third of a second.
    const double elapsed = std::min(window->WaitNextFrame(30), 1.0 / 3.0);
    engine.Frame(static_cast<float>(elapsed), window->Visible());
  }
  // The window was declared after the engine and is destroyed before it, so the engine must not
  // keep a renderer pointer past this point.
  engine.renderer = nullptr;
  return chosen;
}

}  // namespace app
