#include "resources/Resources.h"

#include "platform/resource.h"

namespace lexora::res {
namespace {

using platform::resource::Menu;
using platform::resource::MenuItem;

MenuItem command(int id, std::u16string text) { return MenuItem{.command = id, .text = std::move(text)}; }

MenuItem submenu(std::u16string text, std::vector<MenuItem> items) {
  return MenuItem{.text = std::move(text), .items = std::move(items)};
}

void installStrings() {
  platform::resource::registerString(IDS_APP_TITLE, u"Lexora词典");
  platform::resource::registerString(IDS_APP_CLASS, u"LEXORADICT");
}

// The main window's soft keys: the left key minimises, the right key opens
// the menu.
void installMenus() {
  platform::resource::registerMenu(Menu{
      .id = IDM_MAIN,
      .items = {command(IDC_MINIMISE, u"最小化"),
                submenu(u"菜单", {command(IDC_RECOMMEND, u"推荐给好友"), command(IDC_TRAFFIC, u"流量统计"),
                                  command(IDC_CHECK_UPDATE, u"检查更新"), command(IDC_ABOUT, u"关于"),
                                  command(IDC_EXIT, u"退出")})}});
}

}  // namespace

void installResources() {
  installStrings();
  installMenus();
  platform::resource::registerIcon(IDI_APP, "img/appicon.png");
}

}  // namespace lexora::res
