// The dictionary page on a headless handset: a temporary device folder whose
// program folder holds the build's pictures of the chosen screen class, the
// template, the start page and the fixture dictionary; the virtual clock;
// a recording main window and frame (the frame belongs to the program's
// shell; here it only receives what the page posts to it); the page over
// the frame's client area; and a wordbook store in the device folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryPage.h"
#include "net/NetworkWorker.h"
#include "platform/window.h"
#include "wordbook/WordbookStore.h"

namespace lexora::test {

enum class Screen { Small, Big };  // 240 x 320 at 96 dpi, 480 x 640 at 192 dpi

struct Posted {
  std::uint32_t msg;
  platform::WParam wParam;
  platform::LParam lParam;
};

std::string fixtureDictionaryPath();

class PageHarness {
public:
  // `dictionaryPath` empty: the fixture dictionary of the build. A worker,
  // when given, is handed to the page before it is made, as the frame does.
  explicit PageHarness(Screen screen, const std::string& dictionaryPath = {}, NetworkWorker* worker = nullptr);
  ~PageHarness();
  PageHarness(const PageHarness&) = delete;
  PageHarness& operator=(const PageHarness&) = delete;

  DictionaryPage& page() { return *page_; }
  DictionaryFile& dictionary() { return dictionary_; }
  WordbookStore& wordbook() { return *store_; }
  platform::Hwnd frame() const { return frame_; }
  const std::string& programFolder() const { return programFolder_; }

  // Types text into the search box (each unit a key) and lets the box's
  // 200 ms pause run out.
  void type(std::u16string_view text);
  // Replaces the box's text as a user clearing it and typing anew would.
  void retype(std::u16string_view text);
  // Runs the virtual clock on by `ms`, handling everything due.
  static void settle(unsigned ms = 250);
  // Taps a window at the centre of its client area.
  static void tapCentre(platform::Hwnd window);

  // The page the result view shows now, as UTF-8 (after the view's changes).
  std::string shownPage() const;
  std::u16string boxText() { return page_->searchBox().getText(); }

  // What the frame and the main window were sent or posted (WM_COMMAND and
  // the program's private messages).
  std::vector<Posted> frameMessages(std::uint32_t msg) const;
  std::vector<Posted> mainMessages(std::uint32_t msg) const;

  // Pumps the window queue until `done` holds (the worker thread answers in
  // real time); false after 30 s.
  static bool waitUntil(const std::function<bool()>& done);
  // Writes the screen to <build>/dictionarypage-shots/NAME.png.
  std::string screenshot(const std::string& name) const;

private:
  std::string device_;
  std::string programFolder_;
  platform::Hwnd main_ = platform::kNoWindow;
  platform::Hwnd frame_ = platform::kNoWindow;
  DictionaryFile dictionary_;
  std::unique_ptr<WordbookStore> store_;
  std::unique_ptr<DictionaryPage> page_;
};

}  // namespace lexora::test
