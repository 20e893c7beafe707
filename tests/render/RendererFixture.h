// Shared by the renderer tests: a compact template with every placeholder
// and marker, written to a temporary file and loaded into a fresh renderer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/text.h"
#include "render/PageRenderer.h"

namespace lexora::testing {

inline const std::string kTestTemplate =
    "<html><body>\r\n<h1>$PHRASE</h1><span class=\"yinbiao\">[$YINBIAO]</span>|\r\n"
    "<!-- custome-begin --><ul>$BASIC_TRANS</ul><div class=\"sim\"><ul>$SIMILER</ul></div>"
    "<!-- custome-end -->\r\n<ul class=\"web\">$NET_TRANS</ul>\r\n"
    "<!-- example-sentence start --><ol>$SENTENCE\r\n</ol>"
    "<a href=\"app:lj:more_sentence\">更多例句</a><!-- example-sentence end -->\r\n"
    "</body></html>";

// Writes `content` to a file in the test's own temporary folder.
inline std::filesystem::path writeTempFile(const std::string& name, const std::string& content) {
  auto dir = std::filesystem::temp_directory_path() /
             ("lexora-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = dir / name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

inline std::u16string pathText(const std::filesystem::path& path) {
  return platform::text::toUtf16(path.string());
}

class RendererTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.loadTemplate(pathText(writeTempFile("template.htm", kTestTemplate))));
  }
  std::string page() const { return renderer.pageHtml(); }

  PageRenderer renderer;
};

}  // namespace lexora::testing
