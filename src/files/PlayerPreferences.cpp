/*
 * Switches the media player's stored repeat value off and later puts it back, with changed_
 * linking the steps: prepare() sets it, and mayPlay() and restore() go by it. So prepare() has to
 * run before the other two.
 */
#include "files/PlayerPreferences.h"

#include "platform/registry.h"

namespace lexora {

namespace {

constexpr std::u16string_view kPreferencesKey = u"Software\\Microsoft\\MediaPlayer\\Preferences\\";
constexpr std::u16string_view kRepeat = u"Repeat";

}  // namespace

void PlayerPreferences::prepare() {
  using platform::registry::Key;
  changed_ = false;
  auto key = Key::create(platform::registry::Root::CurrentUser, kPreferencesKey);
  if (!key) return;
  auto value = key->query(kRepeat);
  if (value && value->type == platform::registry::Value::Type::Number) repeat_ = value->number;
  // With 1 stored, repeat_ stays 1 while the registry gets 0, and restore() later writes the 1
  // back. If the write fails, changed_ stays false and mayPlay() refuses.
  if (repeat_ != 0 && key->setNumber(kRepeat, 0)) changed_ = true;
}

int PlayerPreferences::rememberVolume(std::optional<int> current) {
  volume_ = current.value_or(100);
  return 100;
}

bool PlayerPreferences::mayPlay() const { return repeat_ == 0 || changed_; }

int PlayerPreferences::restore() {
  if (changed_) {
    auto key = platform::registry::Key::open(platform::registry::Root::CurrentUser, kPreferencesKey);
    if (key) key->setNumber(kRepeat, repeat_);
  }
  return volume_;
}

}  // namespace lexora
