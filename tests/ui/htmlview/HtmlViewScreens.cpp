// Screenshots of the pages the HTML view shows, at the two handset sizes
// (240x320 at 96 dpi and 480x640 at 192 dpi), for looking at by eye:
//   htmlview_screens OUT-FOLDER
// writes start, online-en, online-zh, offline, wordbook and notfound, each
// as NAME-240.png and NAME-480.png, plus start-end-* and online-en-end-*
// scrolled to the page's end.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/htmlview.h"
#include "ui/htmlview/HtmlViewFixture.h"

using namespace lexora;
using namespace lexora::viewtest;

namespace {

struct Size {
  int width, height, dpi;
};

bool shoot(const std::filesystem::path& out, const std::string& name, int width) {
  platform::pumpPending();
  std::string file = (out / (name + "-" + std::to_string(width) + ".png")).string();
  bool ok = platform::display::screenshot(file);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
  return ok;
}

// Renders and shows every page at one size.
bool shootAll(const std::filesystem::path& out, Size s) {
  if (!bootHandset(s.width, s.height, s.dpi, (out / "device").string())) return false;
  bool ok = true;
  {
    Page page;
    if (!page.open()) return false;
    HtmlView& view = page.view;
    PageRenderer renderer;
    renderer.loadTemplate(platform::text::toUtf16(std::string(LEXORA_SOURCE_DIR) + "/data/template.htm"));

    view.loadPageFile(platform::text::toUtf16(std::string(LEXORA_SOURCE_DIR) + "/data/index.htm"));
    ok &= shoot(out, "start", s.width);
    platform::htmlview::scrollTo(view.viewer(), view.layoutHeight());
    ok &= shoot(out, "start-end", s.width);

    renderer.renderSearchReply(kEnglishReply);
    view.showUtf8Page(renderer.pageHtml().c_str());
    ok &= shoot(out, "online-en", s.width);
    platform::htmlview::scrollTo(view.viewer(), view.layoutHeight());
    ok &= shoot(out, "online-en-end", s.width);

    renderer.renderSearchReply(kChineseReply);
    view.showUtf8Page(renderer.pageHtml().c_str());
    ok &= shoot(out, "online-zh", s.width);

    renderer.renderLocalEntry(u"[ə'tæk]<br/>n. 攻击；袭击；发作<br/>vt. 攻击；抨击<br/>*<br/>attacker<br/>assault",
                              u"attack");
    view.showUtf8Page(renderer.pageHtml().c_str());
    ok &= shoot(out, "offline", s.width);

    renderer.renderWordbookEntry(u"attack", u"[ə'tæk]", u"n. 攻击；袭击<br/>vt. 攻击；抨击<br/>*<br/>attacker<br/>assault");
    view.showUtf16Page(renderer.wordbookHtml().c_str());
    ok &= shoot(out, "wordbook", s.width);

    view.showUtf8Page(PageRenderer::notFoundPage().c_str());
    ok &= shoot(out, "notfound", s.width);
  }
  shutdownHandset();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT-FOLDER\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out / "device");
  bool ok = shootAll(out, {240, 320, 96}) && shootAll(out, {480, 640, 192});
  std::filesystem::remove_all(out / "device");
  return ok ? 0 : 1;
}
